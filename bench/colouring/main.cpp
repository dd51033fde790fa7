// Opens a file in the editor control shown at 1000x800 the way a document window does (its load of
// the bytes, the shared syntax definition) and times the background colouring:
// "all" from the first paint until the highlighter reports the whole text coloured, "end" from a
// Ctrl+End right after the first paint until every non-empty line in view is coloured. Then, with
// the text coloured, the indentation pass of a loaded text alone: ComputeIndentation's first lines
// at once and the rest in the slices it schedules, best of three. Prints one figure per line;
// asserts nothing.
//
// Usage: bench_colouring all|end FILE
#include "app/DocumentDecoding.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Baton.h"
#include "platform/Resources.h"
#include "textmodel/LineManager.h"
#include "tests/platform/WaitInEventLoop.h"
#include "textmodel/TextLine.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Every non-empty line in view has been through the highlighter.
bool viewColoured(CodeEditor& editor)
{
    const auto table = editor.private_lines();
    const int first = editor.ScrollPosition();
    const int last = std::min(table->Count() - 1, first + editor.MaxVisibleLines());
    for (int i = first; i <= last; ++i) {
        const auto line = table->getLine(i);
        if (line->Length() > line->delimiterLength && !line->isHighlighted())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_colouring all|end FILE\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    const QByteArray bytes = file.readAll();
    Baton::install();
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(Resources::filePath(QStringLiteral("vuveZIZED.txt")))) {
        std::fprintf(stderr, "cannot load the syntax definition\n");
        return 1;
    }

    CodeEditor editor;
    editor.events.Open = [](CodeEditor& control) {
        control.setTextFont(QStringLiteral("DejaVu Sans Mono"));
        control.setTextSize(13);
        control.setDisplayLineNumbers(true);
        control.setTabWidth(4);
    };
    bool complete = false;
    editor.events.HighlightingComplete = [&](CodeEditor&) { complete = true; };
    editor.resize(1000, 800);
    editor.show();
    editor.setEnableLineFoldings(definition->SupportsCodeBlocks());
    editor.setSyntaxDefinition(definition);

    const auto start = Clock::now();
    DocumentDecoding::loadInto(editor, bytes);
    QApplication::processEvents();
    editor.repaint();
    const double firstPaint = msSince(start);
    std::printf("first_paint_ms: %.1f ms\n", firstPaint);

    if (mode == QLatin1String("end")) {
        const auto key = Clock::now();
        QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
        editor.repaint();
        const bool done = waitInEventLoop([&] { return viewColoured(editor); }, 120000);
        editor.repaint();
        std::printf("end_coloured_ms: %.1f ms\n", msSince(key));
        std::printf("check_end_coloured: %s\n", done ? "ok" : "FAILED");
        const int lastInView = editor.ScrollPosition() + editor.MaxVisibleLines();
        std::printf("check_end_in_view: %s\n", lastInView >= editor.LineCount() - 1 ? "ok" : "FAILED");
        std::printf("check_running_at_jump: %s\n", complete ? "FAILED" : "ok");
    }
    const auto rest = Clock::now();
    const bool done = waitInEventLoop([&] { return complete; }, 600000);
    std::printf("highlight_rest_ms: %.1f ms\n", msSince(rest));
    std::printf("open_to_complete_ms: %.1f ms\n", msSince(start));
    std::printf("check_complete: %s\n", done ? "ok" : "FAILED");

    // The highlighter has finished, so the pass runs alone; what it finds is what the first pass
    // found, so every run does the same work.
    constexpr int indentRuns = 3;
    double indentBest = 0;
    bool indented = true;
    for (int run = 0; run < indentRuns; ++run) {
        const auto pass = Clock::now();
        editor.ComputeIndentation();
        indented = waitInEventLoop([&] { return !editor.IndentationPending(); }, 600000) && indented;
        const double ms = msSince(pass);
        indentBest = run == 0 ? ms : std::min(indentBest, ms);
    }
    std::printf("indent_pass_ms: %.1f ms\n", indentBest);
    std::printf("indent_pass_per_line_ns: %.0f ns\n", indentBest * 1e6 / std::max(editor.LineCount(), 1));
    std::printf("check_indented: %s\n", indented ? "ok" : "FAILED");
    return done && indented ? 0 : 1;
}
