/*
 * Times one large change at a time on a CodeEditor and prints the figures. Each run over the
 * program builds its own control, since the change uses up the text it works on, and prepares and
 * folds it before the clock starts. The long text instead goes through open, delete and undo on
 * one control, in that order, with the resident memory read between the steps.
 */
#include "FoldedChangesCase.h"

#include "SettledEditor.h"
#include "bench/Figures.h"

#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/TextConvert.h"

#include <QClipboard>
#include <QGuiApplication>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Each change over the program is timed this often; the best run counts.
constexpr int runs = 3;
const std::u32string deleteKey = U"\x7F";

// VmRSS in MiB once the allocator has handed back what nothing uses.
double residentMiB()
{
    malloc_trim(0);
    return statusMiB("VmRSS:");
}

void foldAllWhen(CodeEditor& editor, bool folded)
{
    if (folded)
        editor.FoldAllLines();
}

double deleteAll(const std::u32string& program, const std::shared_ptr<const HighlightDefinition>& definition,
                 bool folded)
{
    CodeEditor editor;
    openInto(editor, program, definition);
    foldAllWhen(editor, folded);
    editor.SelectAll();
    const auto start = Clock::now();
    editor.Event_KeyDown(deleteKey);
    // Taken before settle, so that what the control still does after the key returns stays out of
    // the figure.
    const double ms = millisecondsSince(start);
    settle(editor);
    return ms;
}

double undoPaste(const std::u32string& program, const std::shared_ptr<const HighlightDefinition>& definition,
                 bool folded)
{
    CodeEditor editor;
    openInto(editor, U"Sub Main()\n\tPrint 1\nEnd Sub\n", definition);
    // Paste reads the system clipboard, so the program has to be there first; whatever the
    // clipboard held before is lost.
    QGuiApplication::clipboard()->setText(TextConvert::toQString(program));
    // Lines count from 0, so this is the start of "End Sub" and the program lands inside Sub Main.
    editor.setSelStart(editor.CharPosAtLineNum(2));
    editor.Paste();
    settle(editor);
    // Folded only after the paste, so that the undo has to take out lines that are already folded.
    foldAllWhen(editor, folded);
    const auto start = Clock::now();
    editor.Undo();
    const double ms = millisecondsSince(start);
    settle(editor);
    QGuiApplication::clipboard()->clear();
    return ms;
}

template <typename Change>
double best(Change change)
{
    // The first call seeds the minimum and the loop starts at 1, so the change runs three times in
    // all: 5, 4 and 6 ms give 4.
    double fastest = change();
    for (int run = 1; run < runs; ++run)
        fastest = std::min(fastest, change());
    return fastest;
}

} // namespace

void benchmarkFoldedChanges(const std::u32string& program, const std::u32string& longText,
                            const std::shared_ptr<const HighlightDefinition>& definition)
{
    std::printf("folded changes case: %zu characters\n", program.size());
    figure("delete all, nothing folded", best([&] { return deleteAll(program, definition, false); }), "ms");
    figure("delete all, Fold All", best([&] { return deleteAll(program, definition, true); }), "ms");
    figure("undo of the paste, nothing folded", best([&] { return undoPaste(program, definition, false); }), "ms");
    figure("undo of the paste, Fold All", best([&] { return undoPaste(program, definition, true); }), "ms");

    std::printf("long delete case: %zu characters\n", longText.size());
    // Read before the control exists, so the growth of the open counts the control as well as its
    // text.
    const double before = residentMiB();
    CodeEditor editor;
    openInto(editor, longText, definition);
    std::printf("  lines: %d\n", editor.LineCount());
    const double opened = residentMiB();
    editor.SelectAll();
    auto start = Clock::now();
    editor.Event_KeyDown(deleteKey);
    figure("select all and delete of the long text", millisecondsSince(start), "ms");
    settle(editor);
    // Read before the undo, while the control still has to be able to bring the text back.
    const double deleted = residentMiB();
    start = Clock::now();
    editor.Undo();
    figure("undo of that delete", millisecondsSince(start), "ms");
    settle(editor);
    figure("memory before open", before, "MiB");
    figure("memory growth of the open", opened - before, "MiB");
    // Compare with the next figure: 1,048,576 deleted characters give 4 MiB there. Negative when
    // the delete frees more than it keeps.
    figure("memory growth of the delete", deleted - opened, "MiB");
    // The deleted text as the program keeps text: one 32-bit code unit a character.
    figure("the deleted text in memory", static_cast<double>(longText.size()) * 4 / (1024 * 1024), "MiB");
}
