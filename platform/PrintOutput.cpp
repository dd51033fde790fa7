/*
 * Routes a print run's pages by one choice made in the constructor: with a writer they collect as
 * a PDF in memory, without one they go straight to the printer, whose state is checked after
 * begin, newPage and end. The calls run begin, newPage between pages, then end, or abandon once a
 * step has failed. An empty file name tells end that the PDF belongs to the queue.
 */
#include "platform/PrintOutput.h"

#include "platform/CupsJob.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

PrintOutput::PrintOutput(QPrinter& printer, const QPageLayout& layout) : mPrinter(printer), mLayout(layout)
{
    if (CupsJob::takes(printer)) {
        paintPdfInMemory();
        return;
    }
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    mFileName = printer.outputFileName();
    paintPdfInMemory();
}

PrintOutput::~PrintOutput() = default;

void PrintOutput::paintPdfInMemory()
{
    mWriter = std::make_unique<QPdfWriter>(&mPdf);
    mWriter->setPdfVersion(mPrinter.pdfVersion());
    mWriter->setResolution(mPrinter.resolution());
    mWriter->setPageLayout(mLayout);
    mWriter->setTitle(mPrinter.docName());
    mWriter->setCreator(mPrinter.creator());
}

void PrintOutput::dropPdf()
{
    // QBuffer ignores setData while it is open, so closing comes first.
    mPdf.close();
    mPdf.setData(QByteArray());
}

QPaintDevice& PrintOutput::device()
{
    if (mWriter)
        return *mWriter;
    return mPrinter;
}

bool PrintOutput::paintsInGrey() const
{
    return mWriter && mPrinter.colorMode() == QPrinter::GrayScale;
}

bool PrintOutput::begin(QPainter& g)
{
    if (!mWriter)
        return g.begin(&mPrinter) && mPrinter.printerState() != QPrinter::Error;
    // The writer writes only to a device that is open.
    return mPdf.open(QIODevice::WriteOnly) && g.begin(mWriter.get());
}

bool PrintOutput::newPage()
{
    if (!mWriter)
        return mPrinter.newPage() && mPrinter.printerState() != QPrinter::Error;
    return mWriter->newPage();
}

bool PrintOutput::end(QPainter& g)
{
    const bool ended = g.end();
    if (!mWriter)
        return ended && mPrinter.printerState() != QPrinter::Error;
    // A PDF in memory that has no file to go to goes to the printer's queue.
    if (ended && mFileName.isEmpty()) {
        const QString refused = CupsJob::submit(mPrinter, mLayout, mPdf.data());
        // An empty answer means the queue took the job, so mWritten keeps its initial outcome.
        if (!refused.isEmpty())
            mWritten = {AtomicFile::Ending::Refused, refused};
    } else if (ended) {
        mWritten = AtomicFile::save(mFileName, mPdf.data());
    }
    dropPdf();
    return ended && mWritten.written();
}

void PrintOutput::abandon(QPainter& g)
{
    // Aborting comes before g ends, as ending the painter would otherwise finish the job.
    if (!mWriter)
        mPrinter.abort();
    if (g.isActive())
        g.end();
    // A PDF in memory is never written, nor handed to a queue.
    if (mWriter)
        dropPdf();
}
