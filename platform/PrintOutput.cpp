#include "platform/PrintOutput.h"

#include "platform/PendingFile.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

PrintOutput::PrintOutput(QPrinter& printer) : mPrinter(printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    mFile = std::make_unique<PendingFile>(printer.outputFileName());
    mWriter = std::make_unique<QPdfWriter>(mFile.get());
    mWriter->setPdfVersion(printer.pdfVersion());
    mWriter->setResolution(printer.resolution());
    mWriter->setPageLayout(printer.pageLayout());
    mWriter->setTitle(printer.docName());
    mWriter->setCreator(printer.creator());
}

PrintOutput::~PrintOutput() = default;

QPaintDevice& PrintOutput::device()
{
    if (mWriter)
        return *mWriter;
    return mPrinter;
}

bool PrintOutput::begin(QPainter& g)
{
    if (!mWriter)
        return g.begin(&mPrinter) && mPrinter.printerState() != QPrinter::Error;
    // The writer writes only to a device that is open.
    return mFile->open(QIODevice::WriteOnly) && g.begin(mWriter.get()) && !mFile->failed();
}

bool PrintOutput::newPage()
{
    if (!mWriter)
        return mPrinter.newPage() && mPrinter.printerState() != QPrinter::Error;
    // A write that failed ends the run here rather than after the last page.
    return mWriter->newPage() && !mFile->failed();
}

bool PrintOutput::end(QPainter& g)
{
    const bool ended = g.end();
    if (!mWriter)
        return ended && mPrinter.printerState() != QPrinter::Error;
    return ended && mFile->commit();
}

void PrintOutput::abandon(QPainter& g)
{
    if (!mWriter)
        mPrinter.abort();
    if (g.isActive())
        g.end();
    if (mFile)
        mFile->discard();
}

QString PrintOutput::fileName() const
{
    return mFile ? mPrinter.outputFileName() : QString();
}

QString PrintOutput::failure() const
{
    return mFile ? mFile->failure() : QString();
}
