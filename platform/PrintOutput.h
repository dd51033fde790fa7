#pragma once

#include <QString>
#include <memory>

class PendingFile;
class QPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

// Where a print run's pages go, and whether they got there. A printer that writes a PDF file has
// its pages painted on a PDF of its own settings (page layout, resolution, title, creator, version)
// whose bytes go to a PendingFile: Qt's PDF engine neither reports a write that failed nor stops
// at one, so a full disk would leave a cut-off file under the name, in place of the file that had
// it. Here the file takes its name only once it is whole, and nothing is made before the first
// page begins. Any other printer is painted on as it is and asked after each step.
class PrintOutput {
public:
    explicit PrintOutput(QPrinter& printer);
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
    // Stops after a step failed: a printer drops the job, and a PDF file is not made.
    void abandon(QPainter& g);

    // The PDF file the pages go to; empty for a printer.
    QString fileName() const;
    // Why the output was not made, in words for the user, without the file's name; empty where the
    // printer gives no reason.
    QString failure() const;

private:
    QPrinter& mPrinter;
    std::unique_ptr<PendingFile> mFile;
    std::unique_ptr<QPdfWriter> mWriter;
};
