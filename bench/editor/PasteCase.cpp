/*
 * Each run uses two fresh editors, one that loads the lines as file bytes and one that takes them
 * from the clipboard into a small Sub. The clock starts just before the call and is read when it
 * returns, then again in finish, which runs the event loop until the block marking is over. The
 * best figures of the runs are kept for each way. A sample of lines is compared between the two
 * editors, to show that both ways end in the same marks.
 */
#include "PasteCase.h"

#include "HighlightingCase.h"
#include "bench/Figures.h"

#include "app/DocumentDecoding.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/TextConvert.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include "tests/platform/WaitInEventLoop.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// Each way is timed this often; the best run counts.
constexpr int runs = 3;
constexpr int deadlineMs = 600000;

struct Timing {
    double returned = 0; // ms until the open or the paste returned
    double marked = 0;   // ms until every line's blocks were marked
};

// The two fields are minimised separately, so the kept pair may come from different runs. The
// first run must replace the zeros, which std::min would otherwise keep.
void keepBest(Timing& best, const Timing& run, bool first)
{
    best.returned = first ? run.returned : std::min(best.returned, run.returned);
    best.marked = first ? run.marked : std::min(best.marked, run.marked);
}

// Waits for the marking in the event loop; then for the highlighter, so that the next run starts
// on a quiet machine.
bool finish(CodeEditor& editor, Timing& timing, Clock::time_point start)
{
    const bool marked = waitInEventLoop([&] { return !editor.IndentationPending(); }, deadlineMs);
    // Read before the second wait, so that the highlighter's remaining time stays out of the
    // figure.
    timing.marked = millisecondsSince(start);
    waitInEventLoop([&] { return !editor.HighLighterTaskBusy(); }, deadlineMs);
    return marked;
}

} // namespace

void benchmarkPaste(const std::u32string& lines, const std::shared_ptr<const HighlightDefinition>& definition)
{
    const QByteArray bytes = TextConvert::toQString(lines).toUtf8();
    const std::u32string surrounding = U"Sub Main()\n\tPrint 1\nEnd Sub\n";
    Timing open;
    Timing paste;
    bool marked = true;
    bool sameMarks = true;
    for (int run = 0; run < runs; ++run) {
        CodeEditor opened;
        showAsUsual(opened);
        opened.setSyntaxDefinition(definition);
        Timing timing;
        auto start = Clock::now();
        DocumentDecoding::loadInto(opened, bytes);
        timing.returned = millisecondsSince(start);
        // finish stands left of the && so that it still runs, and fills timing.marked, after an
        // earlier wait has failed.
        marked = finish(opened, timing, start) && marked;
        keepBest(open, timing, run == 0);

        CodeEditor pastedInto;
        showAsUsual(pastedInto);
        pastedInto.setSyntaxDefinition(definition);
        DocumentDecoding::loadInto(pastedInto, TextConvert::toQString(surrounding).toUtf8());
        // Set before the clock starts, so the conversion to a QString is not counted as part of
        // the paste.
        QGuiApplication::clipboard()->setText(TextConvert::toQString(lines));
        // Before the sub's last line.
        pastedInto.setSelStart(pastedInto.CharPosAtLineNum(2));
        start = Clock::now();
        pastedInto.Paste();
        timing.returned = millisecondsSince(start);
        marked = finish(pastedInto, timing, start) && marked;
        keepBest(paste, timing, run == 0);

        // The pasted lines have the marks the opened ones have.
        const std::shared_ptr<LineManager> a = opened.private_lines();
        const std::shared_ptr<LineManager> b = pastedInto.private_lines();
        for (int i = 0; i + 1 < a->Count() && sameMarks; i += 97) {
            const LineIndentation* x = a->indentationAt(i);
            const LineIndentation* y = b->indentationAt(i + 2);
            sameMarks = x && y && x->isBlockStart() == y->isBlockStart() && x->isBlockEnd() == y->isBlockEnd();
        }
    }
    std::printf("paste case: %zu characters\n", lines.size());
    figure("open of the lines, returned", open.returned, "ms");
    figure("open of the lines, blocks marked", open.marked, "ms");
    figure("paste of the lines, returned", paste.returned, "ms");
    figure("paste of the lines, blocks marked", paste.marked, "ms");
    std::printf("check_marked: %s\n", marked ? "ok" : "FAILED");
    std::printf("check_same_marks: %s\n", sameMarks ? "ok" : "FAILED");
    QGuiApplication::clipboard()->clear();
}
