#pragma once

#include "tests/editor/view/RecordedPages.h"

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>

#include <map>
#include <memory>

// A printer as the print dialog answers one, whose pages keep the text drawn on them instead of
// printing it (RecordedPages). Its settings (page layout, range, copies, order) are read and set
// as on any printer, at the high resolution the dialog's printer has; whether the printer makes
// copies itself is the test's to say, as the system's printers differ in it.
class RecordingPrinter : public QPrinter {
public:
    explicit RecordingPrinter(const QPageLayout& layout, bool makesCopies = false);
    ~RecordingPrinter() override;

    // From then on the printer takes no new page and is in error, as one whose queue went away.
    void failAtPage(int page);

    RecordedPages pages;

private:
    class Settings;
    std::unique_ptr<Settings> settings;
};

// What a printer keeps of its settings and its state, the one part of a printer Qt lets a program
// make its own (QPrinter::setEngines).
class RecordingPrinter::Settings : public QPrintEngine {
public:
    Settings(RecordedPages& pages, bool makesCopies);
    void failAtPage(int page) { failingPage = page; }

    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override;
    QVariant property(PrintEnginePropertyKey key) const override;
    bool newPage() override;
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override;
    QPrinter::PrinterState printerState() const override;

private:
    static constexpr int resolution = 1200;

    RecordedPages& pages;
    bool makesCopies;
    int failingPage = 0;
    bool refused = false;
    QPageLayout layout;
    std::map<PrintEnginePropertyKey, QVariant> values;
};
