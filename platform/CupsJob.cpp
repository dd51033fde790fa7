#include "platform/CupsJob.h"

#include "platform/CupsQueue.h"

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <utility>
#include <vector>

namespace {
// Where Qt's CUPS print dialog leaves the options it sets for the queue alone (page set, pages per
// sheet, banners, job priority, the driver's own settings), as name and value in turn: a property
// of the print engine that Qt's public headers do not name.
constexpr auto cupsOptionsKey = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);

using Options = std::vector<std::pair<QByteArray, QByteArray>>;

// An instance of a queue ("queue/instance") keeps settings of its own, which the dialog already
// read; the job goes to the queue.
QByteArray queueOf(const QPrinter& printer)
{
    return printer.printerName().section(u'/', 0, 0).toUtf8();
}

// The paper by the name the queue's driver gives it. A driver may list several papers of one size
// (one printed to the edge, one from another tray), each under a name of its own: the one the user
// chose goes by its name, and a paper the queue does not name (the page setup's) by the first of the
// queue's of its size. Any other size goes by its figures.
QByteArray media(const QPrinter& printer, const QPageSize& paper)
{
    const QList<QPageSize> offered = QPrinterInfo(printer).supportedPageSizes();
    for (const QPageSize& own : offered) {
        if (own.key() == paper.key() && own.isEquivalentTo(paper))
            return own.key().toUtf8();
    }
    for (const QPageSize& own : offered) {
        if (own.isEquivalentTo(paper))
            return own.key().toUtf8();
    }
    if (paper.id() != QPageSize::Custom)
        return paper.key().toUtf8();
    const QSize points = paper.sizePoints();
    return QStringLiteral("Custom.%1x%2").arg(points.width()).arg(points.height()).toUtf8();
}

QByteArray sides(const QPrinter& printer, const QPageLayout& layout)
{
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        return "one-sided";
    case QPrinter::DuplexAuto:
        return layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge" : "two-sided-short-edge";
    case QPrinter::DuplexLongSide:
        return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
        return "two-sided-short-edge";
    }
    return "one-sided";
}

Options optionsFor(const QPrinter& printer, const QPageLayout& layout)
{
    Options options{{"media", media(printer, layout.pageSize())}, {"sides", sides(printer, layout)}};
    // The pages are already as wide as the orientation makes them; the queue is told so that it
    // puts them on the paper turned, as a sheet printed across.
    if (layout.orientation() == QPageLayout::Landscape)
        options.emplace_back("landscape", "");
    if (printer.copyCount() > 1) {
        options.emplace_back("copies", QByteArray::number(printer.copyCount()));
        options.emplace_back("Collate", printer.collateCopies() ? "True" : "False");
    }
    // A queue with a driver orders the pages, so that a page set and two-sided printing take the
    // document's pages in the order the sheets need; to a raw one they come ordered already, and the
    // reverse order is not asked of it again (of a server the queue passes them on to, say).
    if (printer.pageOrder() == QPrinter::LastPageFirst && CupsJob::ordersPages(printer))
        options.emplace_back("outputorder", "reverse");
    if (printer.colorMode() == QPrinter::GrayScale)
        options.emplace_back("print-color-mode", "monochrome");
    const QStringList dialogs = printer.printEngine()->property(cupsOptionsKey).toStringList();
    for (qsizetype i = 0; i + 1 < dialogs.size(); i += 2)
        options.emplace_back(dialogs[i].toUtf8(), dialogs[i + 1].toUtf8());
    return options;
}

// libcups's options, freed with this.
class CupsOptions {
public:
    explicit CupsOptions(const Options& options)
    {
        for (const auto& [name, value] : options)
            mCount = cupsAddOption(name.constData(), value.constData(), mCount, &mOptions);
    }
    CupsOptions(const CupsOptions&) = delete;
    CupsOptions& operator=(const CupsOptions&) = delete;
    ~CupsOptions() { cupsFreeOptions(mCount, mOptions); }
    int count() const { return mCount; }
    cups_option_t* options() const { return mOptions; }

private:
    int mCount = 0;
    cups_option_t* mOptions = nullptr;
};

std::function<void()>& handOverCut()
{
    static std::function<void()> cut;
    return cut;
}

// Why the queue did not take the job, in words for the user. libcups tells of a queue the print
// system does not have, and of a print system it cannot reach, as a failure of its own with the
// system's error of the moment ("No such file or directory"): the print system is then asked about
// the queue to tell which. A refusal the queue itself gave keeps the queue's words.
QString refusal(const QByteArray& queue)
{
    const ipp_status_t status = cupsLastError();
    const QString reason = QString::fromUtf8(cupsLastErrorString()).trimmed();
    if (status == IPP_STATUS_ERROR_NOT_FOUND || status >= IPP_STATUS_ERROR_INTERNAL) {
        switch (CupsQueue::ask(queue).presence()) {
        case CupsQueue::Presence::Missing:
            return QStringLiteral("The print system has no printer of that name: it may have been removed.");
        case CupsQueue::Presence::Unreachable:
            return QStringLiteral("The print system cannot be reached: it may not be running.");
        case CupsQueue::Presence::Present:
            break;
        }
    }
    return reason.isEmpty() ? QStringLiteral("The print system gave no reason.") : reason;
}
} // namespace

bool CupsJob::takes(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
}

bool CupsJob::ordersPages(const QPrinter& printer)
{
    return takes(printer) && CupsQueue::ask(queueOf(printer)).hasDriver();
}

QString CupsJob::submit(const QPrinter& printer, const QPageLayout& layout, const QByteArray& pdf)
{
    const QByteArray queue = queueOf(printer);
    const QByteArray title = printer.docName().toUtf8();
    const CupsOptions options(optionsFor(printer, layout));

    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), options.count(),
                                  options.options());
    if (job == 0)
        return refusal(queue);
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
        const QString reason = refusal(queue);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return reason;
    }
    if (handOverCut())
        handOverCut()();
    const bool written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<size_t>(pdf.size())) ==
                         HTTP_STATUS_CONTINUE;
    // The document is closed in any case, which ends the request; a job whose document did not arrive
    // whole is then cancelled, so that the queue prints no part of it.
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (written && finished)
        return {};
    const QString reason = refusal(queue);
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
    return reason;
}

void CupsJob::setHandOverCutForTest(std::function<void()> cut)
{
    handOverCut() = std::move(cut);
}
