#pragma once

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QPageLayout>
#include <QString>
#include <memory>

class QPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

// Where a print run's pages go, and whether they got there. A printer that writes a PDF file, and
// a printer of the print system, have their pages painted on a PDF of their own settings (page
// layout, resolution, title, creator, version) in memory, and only the whole PDF, once the last
// page is painted, goes on: Qt's PDF engine neither reports a write that failed nor stops at one,
// and its print system engine hands over a job cut short and drops the queue's answer. A PDF file
// is then written as a document is saved (AtomicFile), so that over an earlier file it follows the
// save's rules (a file its user may not write is refused; owner, group, mode, access list and
// other links keep what they had); a queue is handed the job whole (CupsJob), and one it refuses is
// told. Nothing is written or handed over where the run stops before its end. Any other printer (a
// device of the program's own) is painted on as it is and asked after each step.
class PrintOutput {
public:
    // The pages are laid out as the layout says; a device of the program's own keeps its own.
    PrintOutput(QPrinter& printer, const QPageLayout& layout);
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;
    ~PrintOutput();

    // What the pages are painted on: its resolution is the printer's.
    QPaintDevice& device();
    // Whether the pages are to be painted in grey: the printer's colour mode asks for grey, and the
    // PDF they are painted on has no colour mode of its own. A device of the program's own makes
    // grey pages itself.
    bool paintsInGrey() const;
    // Begins the first page with g; false when the output cannot be had.
    bool begin(QPainter& g);
    // Moves on to the next page; false when the page cannot be added or a write failed.
    bool newPage();
    // Ends g, after which a PDF file is written or the job handed to its queue; false when the
    // output was not made whole or not taken.
    bool end(QPainter& g);
    // Stops after a step failed: a printer drops the job, and neither a PDF file nor a job is made.
    void abandon(QPainter& g);

    // The PDF file the pages go to; empty for a printer.
    const QString& fileName() const { return mFileName; }
    // How the PDF file's write ended: a failure may leave the earlier file as it was, or the new PDF in
    // it. A queue's job is Written or Refused.
    AtomicFile::Ending ending() const { return mWritten.ending; }
    // Why the output was not made, in words for the user, without the file's or printer's name;
    // empty where the printer gives no reason.
    QString failure() const { return mWritten.reason; }

private:
    // Makes the writer that paints a PDF of the printer's settings and the layout into memory
    // (mPdf), whatever the whole PDF is then handed to.
    void paintPdfInMemory();
    // Lets the memory the PDF took go.
    void dropPdf();

    QPrinter& mPrinter;
    const QPageLayout mLayout;
    // Empty where the PDF goes to the printer's queue.
    QString mFileName;
    QBuffer mPdf;
    std::unique_ptr<QPdfWriter> mWriter;
    AtomicFile::Outcome mWritten;
};
