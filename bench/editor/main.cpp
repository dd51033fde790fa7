// Loads a generated million-line vuveZIZED program into an editor control and types into its
// middle through the control's own change path: lines lock, undo record, buffer, line table,
// selection and events. Then undoes and redoes the typing. Then shows the control offscreen and
// times its paint: the first one after a new text, a full repaint in the middle, paging down, and
// typing with a paint after every key. Then highlights the document with the default syntax
// definition on the control's thread while the main thread paints and types, and folds and
// unfolds a 10,000-line program; keys through the key event, a paste of 100,000 lines set against
// their open, a drag selection, Find, Save and completion. Prints one figure per line; asserts
// nothing.
//
// Usage: bench_editor [line count]   (default 1,000,000)
//        bench_editor --typing-paint [program file]: only the keys with a repaint as a user types
//        them (TypingPaintCase.h)
//        bench_editor --paste [line count]: only a paste of that many lines (default 100,000) set
//        against their open (PasteCase.h)
//        bench_editor --folded-changes [line count] [long line count]: only changes over a program of
//        that many lines (default 14,000) folded and not, and a delete of a long text (default
//        1,000,000 lines) set against its undo (FoldedChangesCase.h)
//        bench_editor --folded-block [body line count...]: only work inside one Sub of each of those
//        sizes (default 8,000 and 14,000), folded and not; a folded run that a smaller size says
//        will take past 30 s is skipped (FoldedBlockCase.h)
//        bench_editor --folded-rows [line count]: only what the rows of a program of that many lines
//        (default 1,000,000) under Fold All cost a paint, XYAtCharPos, CharPosAtXY, the page and
//        far moves of the caret and moves with Shift from a caret a fold hides (FoldedRowsCase.h)
//        bench_editor --row-paint: only full paints of rows in a comment on a background colour
//        against the same rows plain (RowPaintCase.h)
//        bench_editor --cluster-points: only points and drag moves on lines of a million marks,
//        flags or jamo against an ASCII line of the same length (ClusterPointsCase.h)
//        bench_editor --flag-runs: only a double click in the middle of a long run of flags and a
//        Left key at the end of one, against lines of as many other characters (FlagRunsCase.h)
#include "ClusterPointsCase.h"
#include "CompanionsCase.h"
#include "bench/Figures.h"
#include "bench/RepeatedBlock.h"
#include "DragCase.h"
#include "FlagRunsCase.h"
#include "FoldedBlockCase.h"
#include "FoldedChangesCase.h"
#include "FoldedRowsCase.h"
#include "HighlightingCase.h"
#include "KeysCase.h"
#include "PasteCase.h"
#include "RowPaintCase.h"
#include "TypingPaintCase.h"

#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Baton.h"
#include "platform/Resources.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TypedCharacters = 10000;
constexpr int RepaintsInTheMiddle = 100;
constexpr int PagesDown = 1000;
constexpr int KeysWithPaint = 2000;
// Every this many characters one is a Return.
constexpr int ReturnEvery = 40;
// The document the folding commands are timed on.
constexpr int FoldingLines = 10000;
// The lines pasted and opened.
constexpr int PastedLines = 100000;
// The program changed with its blocks folded, and the long text deleted whole.
constexpr int FoldedChangeLines = 14000;
constexpr int LongDeleteLines = 1000000;
// The program whose rows under Fold All are timed.
constexpr int FoldedRowLines = 1000000;
// The bodies of the Sub that work inside a folded block is timed in.
constexpr int FoldedBlockLines[] = {8000, 14000};

// One block of code repeated with numbered names: keywords, calls, strings, numbers, comments.
std::u32string generateProgram(int lineCount)
{
    return repeatedBlock(
        {
            "! Part %d of the generated program",
            "Sub Draw%d(x As Integer, y As Integer) ! paints one frame",
            "\tDim r As Single, label$ As String",
            "\tr = SQR(x * x + y * y) / 2.5E1",
            "\tIf r > 10 Then",
            "\t\tGraphics.drawLine(x, y, x + 40, y + %d)",
            "\tElse",
            "\t\tPrint \"small radius: \"; r; \" at step %d\"",
            "\tEnd If",
            "End Sub",
            "",
        },
        lineCount);
}

// The control with its undo group open to the benchmark, as the key handling opens it.
class BenchEditor : public CodeEditor {
public:
    void openUndoGroup(int id) { CurrentEventID = id; }
};

// One paint of the whole control, as its paint event draws it, into a picture of its size: the
// paint's own work without the window system's.
void paint(CodeEditor& editor, QImage& target)
{
    QPainter g(&target);
    editor.Event_Paint(g);
}

} // namespace

int main(int argc, char** argv)
{
    // Painting needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The editor's main thread holds the baton, so every yield point costs what it costs in the
    // program.
    Baton::install();
    if (argc > 1 && std::string(argv[1]) == "--typing-paint")
        return benchmarkTypingWithRepaint(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    if (argc > 1 && std::string(argv[1]) == "--row-paint") {
        benchmarkRowPaint();
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--cluster-points") {
        benchmarkClusterPoints();
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--flag-runs") {
        benchmarkFlagRuns();
        return 0;
    }
    auto definition = std::make_shared<HighlightDefinition>();
    const QString definitionPath = Resources::filePath(QStringLiteral("vuveZIZED.txt"));
    const bool haveDefinition = definition->LoadFromXml(definitionPath);
    if (argc > 1 && std::string(argv[1]) == "--paste") {
        if (!haveDefinition)
            return 1;
        benchmarkPaste(generateProgram(argc > 2 ? std::atoi(argv[2]) : PastedLines), definition);
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--folded-changes") {
        if (!haveDefinition)
            return 1;
        benchmarkFoldedChanges(generateProgram(argc > 2 ? std::atoi(argv[2]) : FoldedChangeLines),
                               generateProgram(argc > 3 ? std::atoi(argv[3]) : LongDeleteLines), definition);
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--folded-rows") {
        if (!haveDefinition)
            return 1;
        benchmarkFoldedRows(generateProgram(argc > 2 ? std::atoi(argv[2]) : FoldedRowLines), definition);
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--folded-block") {
        if (!haveDefinition)
            return 1;
        std::vector<int> bodies;
        for (int i = 2; i < argc; ++i)
            bodies.push_back(std::atoi(argv[i]));
        if (bodies.empty())
            bodies.assign(std::begin(FoldedBlockLines), std::end(FoldedBlockLines));
        benchmarkFoldedBlock(bodies, definition);
        return 0;
    }
    const int lineCount = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::u32string program = generateProgram(lineCount);

    BenchEditor editor;
    auto start = Clock::now();
    editor.setText(program);
    figure("setText", millisecondsSince(start), "ms");
    std::printf("lines: %d\n", editor.LineCount());

    // One undo group, as typing without a pause makes.
    editor.setSelStart(editor.CharPosAtLineNum(lineCount / 2) + 1);
    editor.ResetUndo();
    editor.openUndoGroup(1);
    std::vector<double> keystrokes;
    keystrokes.reserve(TypedCharacters);
    const std::u32string returnKey = U"\r";
    for (int i = 1; i <= TypedCharacters; ++i) {
        const std::u32string typed = i % ReturnEvery == 0 ? returnKey : std::u32string(1, U'a' + i % 26);
        const int offset = editor.CaretPos();
        start = Clock::now();
        editor.Insert(offset, typed);
        keystrokes.push_back(millisecondsSince(start));
    }
    // The first keystroke moves the buffer's gap from where the load left it to line 500,000 and
    // makes the line objects around it; the rest pay only for their own line.
    figure("keystroke first", keystrokes.front(), "ms");
    figure("keystroke p50", percentile(keystrokes, 0.50), "ms");
    figure("keystroke p99", percentile(keystrokes, 0.99), "ms");
    figure("keystroke max", *std::max_element(keystrokes.begin() + 1, keystrokes.end()), "ms (after the first)");
    std::printf("lines after typing: %d\n", editor.LineCount());

    int undoSteps = 0;
    start = Clock::now();
    while (editor.CanUndo()) {
        editor.Undo();
        ++undoSteps;
    }
    figure("undo of the typing", millisecondsSince(start), "ms");
    std::printf("undo steps: %d, text restored: %s\n", undoSteps, editor.Text() == program ? "yes" : "NO");

    start = Clock::now();
    while (editor.CanRedo())
        editor.Redo();
    figure("redo of the typing", millisecondsSince(start), "ms");
    std::printf("lines after redo: %d\n", editor.LineCount());

    // The view: a control of a usual size in a fixed pixel font, with line numbers.
    showAsUsual(editor);
    QImage target(editor.size(), QImage::Format_ARGB32_Premultiplied);
    start = Clock::now();
    editor.setText(program);
    const double loaded = millisecondsSince(start);
    paint(editor, target);
    figure("setText then first paint", millisecondsSince(start), "ms");
    figure("  of which the paint", millisecondsSince(start) - loaded, "ms");

    editor.setScrollPosition(lineCount / 2);
    std::vector<double> repaints;
    for (int i = 0; i < RepaintsInTheMiddle; ++i) {
        start = Clock::now();
        paint(editor, target);
        repaints.push_back(millisecondsSince(start));
    }
    figure("full repaint at the middle p50", percentile(repaints, 0.50), "ms");
    figure("full repaint at the middle max", *std::max_element(repaints.begin(), repaints.end()), "ms");

    std::vector<double> pages;
    for (int i = 0; i < PagesDown; ++i) {
        start = Clock::now();
        editor.PageDown();
        paint(editor, target);
        pages.push_back(millisecondsSince(start));
    }
    figure("PageDown and paint first", pages.front(), "ms");
    figure("PageDown and paint p50", percentile(pages, 0.50), "ms");
    figure("PageDown and paint p99", percentile(pages, 0.99), "ms");
    figure("PageDown and paint max", *std::max_element(pages.begin(), pages.end()), "ms");
    std::printf("top line after paging: %d\n", editor.ScrollPosition());

    editor.setSelStart(editor.CharPosAtLineNum(editor.ScrollPosition() + 5) + 1);
    paint(editor, target);
    std::vector<double> typed;
    for (int i = 1; i <= KeysWithPaint; ++i) {
        const std::u32string key = i % ReturnEvery == 0 ? returnKey : std::u32string(1, U'a' + i % 26);
        start = Clock::now();
        editor.Insert(editor.CaretPos(), key);
        paint(editor, target);
        typed.push_back(millisecondsSince(start));
    }
    // The first key moves the buffer's gap from the middle, where the typing above left it.
    figure("keystroke and paint first", typed.front(), "ms");
    figure("keystroke and paint p50", percentile(typed, 0.50), "ms");
    figure("keystroke and paint p99", percentile(typed, 0.99), "ms");
    figure("keystroke and paint max", *std::max_element(typed.begin() + 1, typed.end()), "ms (after the first)");

    if (haveDefinition) {
        benchmarkHighlighting(program, definition);
        benchmarkFolding(generateProgram(FoldingLines), definition);
        benchmarkKeys(program, definition);
        benchmarkPaste(generateProgram(PastedLines), definition);
        benchmarkFoldedChanges(generateProgram(FoldedChangeLines), program, definition);
    } else {
        std::printf("no syntax definition at \"%s\": highlighting not timed\n", qPrintable(definitionPath));
        benchmarkKeys(program, nullptr);
    }

    benchmarkDragSelection(program);
    benchmarkFindAndSave(program);
    benchmarkCompletion();

    figure("peak memory", peakResidentMiB(), "MiB");
    return 0;
}
