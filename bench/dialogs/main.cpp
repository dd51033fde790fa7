// Replace All of a common word in a generated 1,000,000-line vuveZIZED program, through the find
// window's class-level operation on the focused control, as the window's button runs it: prints
// the number of replacements, the total time and the time per replacement, checks that one Undo
// takes all of them back (and times it), and prints the peak memory. Asserts nothing.
//
// Each search of the loop reads the text from its start position, where the buffer's gap then
// stands, and the run keeps the lines lock: a replacement costs the same anywhere in a document of
// any size.
//
// Usage: bench_dialogs [lines] (default 1000000). The word is on every third line.
#include "bench/Figures.h"
#include "bench/RepeatedBlock.h"
#include "dialogs/FindWindow.h"
#include "editor/view/CodeEditor.h"
#include "platform/Baton.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Subs of three lines, the middle one printing: "Print" stands on every third line.
std::u32string generateProgram(int lineCount)
{
    return repeatedBlock(
        {
            "Sub Show%d(x As Integer)",
            "\tPrint \"value: \"; x; \" in part %d\"",
            "End Sub",
        },
        lineCount);
}

// The control that had the focus last, as a click into a document window makes it.
class BenchEditor : public CodeEditor {
public:
    void takeFocus() { Event_GotFocus(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The main thread holds the baton, so each of the loop's yields costs what it costs in the program.
    Baton::install();
    const int lineCount = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::u32string program = generateProgram(lineCount);

    BenchEditor editor;
    editor.setText(program);
    editor.takeFocus();
    std::printf("lines: %d\n", editor.LineCount());

    FindWindow::lastSearchTerm = QStringLiteral("Print");
    FindWindow::lastReplaceTerm = QStringLiteral("Write");
    FindWindow::lastIgnoreCaseValue = false;
    const std::uint64_t changesBefore = editor.ChangeCount();
    auto start = Clock::now();
    FindWindow::replaceAll();
    const double total = millisecondsSince(start);
    const auto count = static_cast<double>(editor.ChangeCount() - changesBefore);
    std::printf("replacements: %.0f\n", count);
    figure("replaceAll total", total, "ms");
    if (count > 0)
        figure("replaceAll per replacement", total / count, "ms");

    start = Clock::now();
    editor.Undo();
    figure("one Undo of all", millisecondsSince(start), "ms");
    std::printf("text restored by one Undo: %s\n", editor.TextEquals(program) ? "yes" : "NO");
    figure("peak memory", peakResidentMiB(), "MiB");
    return 0;
}
