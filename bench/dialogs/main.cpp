// Replace All of a common word in a generated 1,000,000-line vuveZIZED program, through the find
// window's class-level operation on the focused control, as the window's button runs it: prints
// the number of replacements, the total time and the time per replacement, checks that one Undo
// takes all of them back (and times it), and prints the peak memory. Asserts nothing.
//
// Each search of the loop reads the text from its start position, where the buffer's gap then
// stands, and the run keeps the lines lock: a replacement costs the same anywhere in a document of
// any size.
//
// With --window it runs the same Replace All in a shown document window, opened as the program
// opens a file, and in a shown control of its own with the same text, size and settings, and
// prints both times and their ratio: what the window adds to each replacement. Each time takes in
// the event-loop turn that follows, so that work a change leaves for later is counted too.
//
// Usage: bench_dialogs [lines] (default 1000000). The word is on every third line.
//        bench_dialogs --window [lines] (default 5000): "foo" by "quux", twice per line.
//        bench_dialogs --change-runs [lines...] [--fixed-text lines] [--line-commands-text lines]
//        (defaults 100000 400000 1000000, 1000000, 1000000; 0 leaves a case out): Replace All, its
//        Undo and re-indenting the whole text in a document window, folded and not, with the
//        growth from each line count to the next; a fixed 2,000 matches in a long text; the
//        comment and indent buttons over 25 Subs (ChangeRunsCase.cpp).
#include "app/QuorvelModule.h"
#include "bench/Figures.h"
#include "bench/HeadlessProgram.h"
#include "bench/RepeatedBlock.h"
#include "bench/dialogs/ChangeRunsCase.h"
#include "bench/app/EventLoopWaits.h"
#include "dialogs/FindWindow.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/Baton.h"
#include "platform/TextConvert.h"

#include <QApplication>
#include <QTest>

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

// Subs of four lines with "foo" twice per line on average.
std::u32string generateMatches(int lineCount)
{
    return repeatedBlock(
        {
            "Sub Count%d(foo As Integer, foo2 As Integer)",
            "\tfoo = foo + %d",
            "\tPrint foo; foo2; foo; foo2",
            "End Sub",
        },
        lineCount);
}

// The control that had the focus last, as a click into a document window makes it.
class BenchEditor : public CodeEditor {
public:
    void takeFocus() { Event_GotFocus(); }
};

// Replace All on the focused control and the event-loop turn after it; prints the replacements
// made and the time under the name given, and answers the time.
double timeReplaceAll(CodeEditor& field, const char* what)
{
    FindWindow::lastSearchTerm = QStringLiteral("foo");
    FindWindow::lastReplaceTerm = QStringLiteral("quux");
    FindWindow::lastIgnoreCaseValue = false;
    field.setSelStart(0);
    const std::uint64_t changesBefore = field.ChangeCount();
    const auto start = Clock::now();
    FindWindow::replaceAll();
    QCoreApplication::processEvents();
    const double total = millisecondsSince(start);
    char name[96];
    std::snprintf(name, sizeof name, "replacements in %s", what);
    figure(name, static_cast<double>(field.ChangeCount() - changesBefore), "");
    std::snprintf(name, sizeof name, "replaceAll in %s", what);
    figure(name, total, "ms");
    return total;
}

bool waitForHighlighting(CodeEditor& field)
{
    return waitUntil([&field] { return !field.HighLighterTaskBusy(); }, 120);
}

int windowRun(int argc, char** argv)
{
    const int lineCount = argc > 2 ? std::atoi(argv[2]) : 5000;
    HeadlessProgram program(argc, argv);
    if (!program.open())
        return 1;
    if (!program.openWritten(QStringLiteral("matches.bas"), TextConvert::toQString(generateMatches(lineCount)).toUtf8()))
        return 1;
    const QList<EditorWin*> windows = EditorWin::allInCreationOrder();
    if (windows.isEmpty()) {
        std::fprintf(stderr, "no document window opened\n");
        return 1;
    }
    EditorWin& window = *windows.front();
    CodeEditor& windowField = *window.TestField();
    std::printf("lines: %d\n", windowField.LineCount());

    // The same text, size, definition and settings in a control with no window around it.
    BenchEditor control;
    control.setSyntaxDefinition(QuorvelModule::gTbDef);
    control.setEnableLineFoldings(windowField.EnableLineFoldings());
    EditorWin::applyPreferences(control, *QuorvelModule::mPref);
    control.resize(windowField.size());
    control.setText(windowField.Text());
    control.show();
    if (!waitForHighlighting(control) || !waitForHighlighting(windowField)) {
        std::fprintf(stderr, "the highlighters did not finish\n");
        return 1;
    }
    control.takeFocus();
    const double alone = timeReplaceAll(control, "a control alone");

    QApplication::setActiveWindow(&window);
    windowField.setFocus();
    if (!waitUntil([&windowField] { return CodeEditor::CurrentFocusedField() == &windowField; }, 10)) {
        std::fprintf(stderr, "the window's control did not get the focus\n");
        return 1;
    }
    const double inWindow = timeReplaceAll(windowField, "a shown document window");
    if (alone > 0)
        figure("window time / control time", inWindow / alone, "");
    delete &window;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--window")
        return windowRun(argc, argv);
    if (argc > 1 && ChangeRunsCase::handles(argv[1]))
        return ChangeRunsCase::run(argc, argv);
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
