#include "platform/PrintOutput.h"

#include "platform/CupsJob.h"
#include "platform/PendingFile.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

PrintOutput::PrintOutput(QPrinter& printer, const QPageLayout& layout) : mPrinter(printer), mLayout(layout)
{
    if (CupsJob::takes(printer)) {
        mJob = std::make_unique<QBuffer>();
        writeTo(*mJob, layout);
        return;
    }
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    mFile = std::make_unique<PendingFile>(printer.outputFileName());
    writeTo(*mFile, layout);
}

PrintOutput::~PrintOutput() = default;

void PrintOutput::writeTo(QIODevice& device, const QPageLayout& layout)
{
    mWriter = std::make_unique<QPdfWriter>(&device);
    mWriter->setPdfVersion(mPrinter.pdfVersion());
    mWriter->setResolution(mPrinter.resolution());
    mWriter->setPageLayout(layout);
    mWriter->setTitle(mPrinter.docName());
    mWriter->setCreator(mPrinter.creator());
}

QPaintDevice& PrintOutput::device()
{
    if (mWriter)
        return *mWriter;
    return mPrinter;
}

bool PrintOutput::begin(QPainter& g)
{
    if (mJob)
        return mJob->open(QIODevice::WriteOnly) && g.begin(mWriter.get());
    if (!mWriter)
        return g.begin(&mPrinter) && mPrinter.printerState() != QPrinter::Error;
    // The writer writes only to a device that is open.
    return mFile->open(QIODevice::WriteOnly) && g.begin(mWriter.get()) && !mFile->failed();
}

bool PrintOutput::newPage()
{
    if (mJob)
        return mWriter->newPage();
    if (!mWriter)
        return mPrinter.newPage() && mPrinter.printerState() != QPrinter::Error;
    // A write that failed ends the run here rather than after the last page.
    return mWriter->newPage() && !mFile->failed();
}

bool PrintOutput::end(QPainter& g)
{
    const bool ended = g.end();
    if (mJob) {
        if (!ended)
            return false;
        mQueueFailure = CupsJob::submit(mPrinter, mLayout, mJob->data());
        return mQueueFailure.isEmpty();
    }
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
    // A job in memory is simply never handed over.
}

QString PrintOutput::fileName() const
{
    return mFile ? mPrinter.outputFileName() : QString();
}

QString PrintOutput::failure() const
{
    return mFile ? mFile->failure() : mQueueFailure;
}
