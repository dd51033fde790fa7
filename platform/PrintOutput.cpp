#include "platform/PrintOutput.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

PrintOutput::PrintOutput(QPrinter& printer) : mPrinter(printer)
{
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
    mWriter->setPageLayout(mPrinter.pageLayout());
    mWriter->setTitle(mPrinter.docName());
    mWriter->setCreator(mPrinter.creator());
}

void PrintOutput::dropPdf()
{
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
    return !mFileName.isEmpty() && mPrinter.colorMode() == QPrinter::GrayScale;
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
    if (ended)
        mWritten = AtomicFile::save(mFileName, mPdf.data());
    dropPdf();
    return ended && mWritten.written();
}

void PrintOutput::abandon(QPainter& g)
{
    if (!mWriter)
        mPrinter.abort();
    if (g.isActive())
        g.end();
    if (mWriter)
        dropPdf();
}

