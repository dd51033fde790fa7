// idle and hlnoise: how long the main event loop could not run, with nothing to do and while
// the highlighter colours a document just opened, and what each event cost the main thread.
#include "Cases.h"

#include "DocumentControl.h"
#include "EventProbe.h"

#include <QEventLoop>

namespace widgetbench {

void runIdleCase(MeasuredApp& app)
{
    QEventLoop loop;
    Probe probe;
    app.measuring = true;
    probe.run(loop, idleProbeMs);
    app.measuring = false;
    probe.report("idle");
    app.report("idle");
}

void runHighlightNoiseCase(MeasuredApp& app, const QByteArray& bytes,
                           const std::shared_ptr<const HighlightDefinition>& definition)
{
    DocumentControl document(definition);
    document.open(bytes);
    QApplication::processEvents();
    document.repaint();

    QEventLoop loop;
    document.onHighlightingComplete = [&] {
        if (document.highlightingComplete())
            loop.quit();
    };
    Probe probe;
    if (!document.highlightingComplete()) {
        app.measuring = true;
        probe.run(loop, noiseRunLimitMs);
        app.measuring = false;
    }
    document.onHighlightingComplete = nullptr;
    figure("hl_run_ms", probe.runMs(), "ms");
    check("highlighting_complete", document.highlightingComplete());
    probe.report("hl");
    app.report("hl");
}

} // namespace widgetbench
