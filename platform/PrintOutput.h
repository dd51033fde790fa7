#pragma once

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QString>
#include <memory>

class QPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

// Where a print run's pages go, and whether they got there. A printer that writes a PDF file has
// its pages painted on a PDF of its own settings (page layout, resolution, title, creator, version)
// in memory, and only the whole PDF, once the last page is painted, is written to the file, as a
// document is saved (AtomicFile): Qt's PDF engine neither reports a write that failed nor stops at
// one, and over an earlier file the PDF follows the save's rules (a file its user may not write is
// refused; owner, group, mode, access list and other links keep what they had). Nothing is written
// where the run stops before its end. Any other printer is painted on as it is and asked after
// each step.
class PrintOutput {
public:
    explicit PrintOutput(QPrinter& printer);
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;
    ~PrintOutput();

    // What the pages are painted on: its resolution is the printer's.
    QPaintDevice& device();
    // Whether the pages are to be painted in grey: the printer's colour mode asks for grey, and the
    // output, a PDF file, has no colour mode of its own. A printer makes grey pages itself.
    bool paintsInGrey() const;
    // Begins the first page with g; false when the output cannot be had.
    bool begin(QPainter& g);
    // Moves on to the next page; false when the page cannot be added or a write failed.
    bool newPage();
    // Ends g, after which a PDF file is written; false when the output was not made whole.
    bool end(QPainter& g);
    // Stops after a step failed: a printer drops the job, and a PDF file is not written.
    void abandon(QPainter& g);

    // The PDF file the pages go to; empty for a printer.
    const QString& fileName() const { return mFileName; }
    // How the PDF file's write ended (Written for a printer): a failure may leave the earlier file as
    // it was, or the new PDF in it.
    AtomicFile::Ending ending() const { return mWritten.ending; }
    // Why the output was not made, in words for the user, without the file's name; empty where the
    // printer gives no reason.
    QString failure() const { return mWritten.reason; }

private:
    // Makes the writer that paints a PDF of the printer's settings into memory (mPdf), whatever the
    // whole PDF is then handed to.
    void paintPdfInMemory();
    // Lets the memory the PDF took go.
    void dropPdf();

    QPrinter& mPrinter;
    QString mFileName;
    QBuffer mPdf;
    std::unique_ptr<QPdfWriter> mWriter;
    AtomicFile::Outcome mWritten;
};
