#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QPageLayout;
class QPrinter;

// A print to a queue of the print system (CUPS) handed over as one whole PDF, as one job, and
// asked whether it was taken. Qt's own print engine writes a temporary file, hands it over whatever
// happened before, and drops the queue's answer: a job that was cut short still went out, and one
// the queue refused looked printed. Here nothing goes out until the document is whole, no temporary
// file is needed, and a refusal is told. Main thread, as the print dialog that set the printer up.
class CupsJob {
public:
    // Whether the printer's pages go to a queue of the print system: a printer the print dialog
    // named, not a PDF file nor a device of the program's own.
    static bool takes(const QPrinter& printer);
    // Whether the printer's queue puts the last page first itself where the printer asks for it: a
    // queue with a driver, whose filters order the pages. A raw queue hands the job to its device as
    // it is, so its pages must come in the order they are to reach the paper. Asks the print system.
    static bool ordersPages(const QPrinter& printer);

    // Hands the PDF to the printer's queue as one job named after the printer's document, with what
    // the printer's settings ask of the queue: the paper and orientation of the layout, the copies
    // and their collation, the sides, reverse order (of a queue that orders pages), grey printing and
    // the dialog's own options (page set, pages per sheet, banners, ...). The queue makes the copies
    // and orders the pages. Answers why the queue did not take the job, in words for the user (a
    // queue the print system no longer has, or a print system that cannot be reached, told as such);
    // empty when it did.
    static QString submit(const QPrinter& printer, const QPageLayout& layout, const QByteArray& pdf);

    // Tests act once the queue has taken the job and its document has begun, before any of it is
    // written: the function cuts the hand-over there, as a dropped connection or a stopped server
    // would. An empty function restores normal printing.
    static void setHandOverCutForTest(std::function<void()> cut);
};
