#pragma once

#include <QPageLayout>
#include <QString>
#include <memory>

class PendingFile;
class QBuffer;
class QIODevice;
class QPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

// Where a print run's pages go, and whether they got there. A printer that writes a PDF file has
// its pages painted on a PDF of its own settings (page layout, resolution, title, creator, version)
// whose bytes go to a PendingFile: Qt's PDF engine neither reports a write that failed nor stops
// at one, so a full disk would leave a cut-off file under the name, in place of the file that had
// it. Here the file takes its name only once it is whole, and nothing is made before the first
// page begins. A printer of the print system has its pages painted the same way into memory, and
// the PDF goes to its queue only once it is whole (CupsJob), so that a print that fails part-way
// hands the queue nothing and one the queue refuses is told. Any other printer (a device of the
// program's own) is painted on as it is and asked after each step.
class PrintOutput {
public:
    // The pages are laid out as the layout says; a device of the program's own keeps its own.
    PrintOutput(QPrinter& printer, const QPageLayout& layout);
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;
    ~PrintOutput();

    // What the pages are painted on: its resolution is the printer's.
    QPaintDevice& device();
    // Begins the first page with g; false when the output cannot be had.
    bool begin(QPainter& g);
    // Moves on to the next page; false when the page cannot be added or a write failed.
    bool newPage();
    // Ends g, after which a PDF file takes its name; false when the output was not made whole.
    bool end(QPainter& g);
    // Stops after a step failed: a printer drops the job, and neither a PDF file nor a job is made.
    void abandon(QPainter& g);

    // The PDF file the pages go to; empty for a printer.
    QString fileName() const;
    // Why the output was not made, in words for the user, without the file's or printer's name;
    // empty where the printer gives no reason.
    QString failure() const;

private:
    // A PDF of the printer's settings and the layout, written to the device.
    void writeTo(QIODevice& device, const QPageLayout& layout);

    QPrinter& mPrinter;
    // Where the PDF goes: a file, or memory until the queue takes it.
    std::unique_ptr<PendingFile> mFile;
    std::unique_ptr<QBuffer> mJob;
    std::unique_ptr<QPdfWriter> mWriter;
    QPageLayout mLayout;
    QString mQueueFailure;
};
