/*
 * Backs a QPrinter with engines that record pages in memory. The constructor installs Settings as
 * the print engine and the paint engine of pages as the one that is drawn on; Qt then sends
 * settings, page breaks, size questions and state questions to Settings. Settings keeps a
 * reference to pages, which is therefore declared before it and destroyed after it.
 */
#include "RecordingPrinter.h"

RecordingPrinter::RecordingPrinter(const QPageLayout& layout, bool makesCopies)
    : QPrinter(QPrinter::HighResolution)
    , pages(1, 1)
    , settings(std::make_unique<Settings>(pages, makesCopies))
{
    // The engines must be in place before the layout is set, or the layout would go to the engine
    // the base constructor chose.
    setEngines(settings.get(), pages.paintEngine());
    setPageLayout(layout);
}

RecordingPrinter::~RecordingPrinter() = default;

void RecordingPrinter::failAtPage(int page)
{
    settings->failAtPage(page);
}

RecordingPrinter::Settings::Settings(RecordedPages& pages, bool makesCopies)
    : pages(pages)
    , makesCopies(makesCopies)
{
}

void RecordingPrinter::Settings::setProperty(PrintEnginePropertyKey key, const QVariant& value)
{
    switch (key) {
    case PPK_QPageLayout:
        layout = value.value<QPageLayout>();
        return;
    // Size, orientation and margins change parts of the one layout, so a later read of the whole
    // layout includes them.
    case PPK_QPageSize:
        layout.setPageSize(value.value<QPageSize>());
        return;
    case PPK_Orientation:
        layout.setOrientation(static_cast<QPageLayout::Orientation>(value.toInt()));
        return;
    case PPK_QPageMargins: {
        const auto margins = value.value<QPair<QMarginsF, QPageLayout::Unit>>();
        // Units go first because setMargins reads its numbers in the current units: 10 mm set
        // while the layout counts in points would be kept as 10 points, about 3.5 mm.
        layout.setUnits(margins.second);
        layout.setMargins(margins.first);
        return;
    }
    default:
        values[key] = value;
    }
}

QVariant RecordingPrinter::Settings::property(PrintEnginePropertyKey key) const
{
    switch (key) {
    case PPK_QPageLayout:
        return QVariant::fromValue(layout);
    case PPK_QPageSize:
        return QVariant::fromValue(layout.pageSize());
    case PPK_Orientation:
        return layout.orientation();
    case PPK_Resolution:
        return resolution;
    case PPK_SupportsMultipleCopies:
        return makesCopies;
    default:
        break;
    }
    // Stored values come before the defaults below, but after the keys answered above; writing the
    // resolution therefore does not change the 1200 that is read back.
    if (const auto set = values.find(key); set != values.end())
        return set->second;
    switch (key) {
    case PPK_CopyCount:
    case PPK_NumberOfCopies:
        return 1;
    case PPK_CollateCopies:
        return true;
    case PPK_PageOrder:
        return QPrinter::FirstPageFirst;
    default:
        return {};
    }
}

bool RecordingPrinter::Settings::newPage()
{
    // A failingPage of 0 means no failure. With 3, a call is refused once two pages are counted,
    // and so is each later one, since a refused call adds no page.
    refused = failingPage > 0 && pages.pageCount() + 1 >= failingPage;
    if (refused)
        return false;
    pages.newPage();
    return true;
}

int RecordingPrinter::Settings::metric(QPaintDevice::PaintDeviceMetric metric) const
{
    // The paintable area without the margins, in device pixels. An area 8 inches wide gives 9600
    // pixels at 1200 dots an inch and, cut to a whole number, 203 millimetres.
    const QRect paintRect = layout.paintRectPixels(resolution);
    switch (metric) {
    case QPaintDevice::PdmWidth:
        return paintRect.width();
    case QPaintDevice::PdmHeight:
        return paintRect.height();
    case QPaintDevice::PdmWidthMM:
        return static_cast<int>(layout.paintRect(QPageLayout::Millimeter).width());
    case QPaintDevice::PdmHeightMM:
        return static_cast<int>(layout.paintRect(QPageLayout::Millimeter).height());
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY:
        return resolution;
    case QPaintDevice::PdmNumColors:
        return INT_MAX;
    case QPaintDevice::PdmDepth:
        return 32;
    case QPaintDevice::PdmDevicePixelRatio:
        return 1;
    case QPaintDevice::PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}

QPrinter::PrinterState RecordingPrinter::Settings::printerState() const
{
    // A refusal outranks the begun state, so a job that fails midway reports an error and not an
    // active printer.
    if (refused)
        return QPrinter::Error;
    return pages.begun() ? QPrinter::Active : QPrinter::Idle;
}
