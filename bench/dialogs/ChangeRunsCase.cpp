// Runs of many separate changes in a shown document window, opened from a file as the program
// opens one, with the shipped definition so that the Subs fold, each run timed with nothing
// folded and under Fold All (the window's menu command):
// - Replace All of "tally" by "score", through the find window's button, and its Undo (the
//   window's menu command), in the program whose folds Replace All leaves standing
//   (CountingProgram::makeWithFoldsLeft) of each line count given, four times the lines giving four
//   times the matches; then the growth from one count to the next;
// - re-indenting the whole text as the preferences window does it when "keep entire text
//   indented" is switched on (every document window takes the preferences again, and the control's
//   setter re-indents the whole text), and its Undo, in the same programs;
// - Replace All of a fixed 2,000 matches of "count = count" in a long counting program
//   (CountingProgram::make), and its Undo;
// - the comment and indent buttons over the lines of 25 Subs (about 1,000 lines), and their Undo.
// A text of more lines than a window folds when it opens gets folding back through the preferences
// window, so that nothing folded and Fold All differ in the folds alone. Each operation runs once
// to warm up and then is timed over repeats, each run (the first too) after Fold All when folded:
// an Undo leaves the folds it found and what the table built up for them, which the next run then
// pays for, so every timed run starts from the state a user's second Replace All would. Before
// the clock starts the text is marked, indented and coloured and any fold made; each time takes in the event-loop
// turn after the operation, so that work it leaves for that turn counts. A line command longer
// than a tick takes more than one Undo (one a tick): its Undo is all of them.
// Each Undo must give back the text from before the operation, and Replace All the text expected
// of it; a check that fails is printed loudly and the exit code is 1. Prints one line per figure;
// asserts no timing.
#include "bench/dialogs/ChangeRunsCase.h"

#include "app/App.h"
#include "bench/Figures.h"
#include "bench/app/EventLoopWaits.h"
#include "bench/HeadlessProgram.h"
#include "bench/dialogs/CountingProgram.h"
#include "bench/dialogs/DocumentUnderTest.h"
#include "bench/dialogs/PreferencesWindow.h"
#include "bench/dialogs/ResultChecks.h"
#include "dialogs/FindWindow.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "platform/TextConvert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<int> defaultScaledLines = {100000, 400000, 1000000};
constexpr int defaultFixedTextLines = 1000000;
constexpr int fixedMatches = 2000;
constexpr int defaultLineCommandTextLines = 1000000;
// The line commands run over the lines of this many Subs, from the start of the first to the start
// of the Sub after them, as a click and a Shift+click select them.
constexpr int lineCommandSubs = 25;
// The window follows the caret line this long after the selection last changed (its
// SelLineChange timer): the comment button then knows whether it comments or uncomments.
constexpr double caretLineFollowSeconds = 5;

const char* const undoItem = "EditUndo";
const char* const foldAllItem = "ExtrasFoldAllLines";
const char* const unfoldAllItem = "ExtrasUnfoldAllLines";
const char* const reindentName = "re-indent: Preferences, keep entire text indented switched on";

struct Options {
    std::vector<int> scaledLines;
    int fixedTextLines = defaultFixedTextLines;
    int lineCommandTextLines = defaultLineCommandTextLines;
};

Options optionsFrom(int argc, char** argv)
{
    Options options;
    // A line count of 0 alone leaves the scaled programs out.
    bool scaledGiven = false;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--fixed-text" && i + 1 < argc) {
            options.fixedTextLines = std::atoi(argv[++i]);
        } else if (argument == "--line-commands-text" && i + 1 < argc) {
            options.lineCommandTextLines = std::atoi(argv[++i]);
        } else {
            scaledGiven = true;
            if (std::atoi(argv[i]) > 0)
                options.scaledLines.push_back(std::atoi(argv[i]));
        }
    }
    if (!scaledGiven)
        options.scaledLines = defaultScaledLines;
    return options;
}

// An operation and the event-loop turn after it.
double timed(const std::function<void()>& operation)
{
    const Clock::time_point start = Clock::now();
    operation();
    QCoreApplication::processEvents();
    return millisecondsSince(start);
}

// One run of an operation and of its Undo.
struct Timing {
    double operation = -1;
    double undo = -1;
};

// Runs timed after the warm-up run; the best of them counts.
constexpr int timedRuns = 2;

// An operation and its Undo, each timed with nothing folded and under Fold All; the changes the
// operation made.
struct Run {
    double unfolded = -1;
    double folded = -1;
    double undoUnfolded = -1;
    double undoFolded = -1;
    int changes = 0;
    // Undo steps that took the changes back, where one did not.
    int undoStepsUnfolded = 1;
    int undoStepsFolded = 1;

    void set(bool underFoldAll, const Timing& timing)
    {
        (underFoldAll ? folded : unfolded) = timing.operation;
        (underFoldAll ? undoFolded : undoUnfolded) = timing.undo;
    }
};

void printRow(const std::string& name, int lines, int changes, double unfolded, double folded)
{
    std::printf("%-66s lines %8d  changes %7d  unfolded %10.1f ms  folded %10.1f ms  folded/unfolded %6.2f\n",
                name.c_str(), lines, changes, unfolded, folded, unfolded > 0 ? folded / unfolded : 0.0);
    std::fflush(stdout);
}

void printRun(const std::string& name, int lines, const Run& run)
{
    printRow(name, lines, run.changes, run.unfolded, run.folded);
    std::string undo = "  its Undo";
    if (run.undoStepsUnfolded != 1 || run.undoStepsFolded != 1)
        undo += " (" + std::to_string(run.undoStepsUnfolded) + " and " + std::to_string(run.undoStepsFolded)
            + " steps)";
    printRow(undo, lines, run.changes, run.undoUnfolded, run.undoFolded);
}

// Lines that differ between two texts of the same lines.
int differingLines(const std::u32string& a, const std::u32string& b)
{
    int differing = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i <= a.size() && j <= b.size()) {
        std::size_t endA = a.find(U'\n', i);
        std::size_t endB = b.find(U'\n', j);
        endA = endA == std::u32string::npos ? a.size() : endA;
        endB = endB == std::u32string::npos ? b.size() : endB;
        if (a.compare(i, endA - i, b, j, endB - j) != 0)
            ++differing;
        i = endA + 1;
        j = endB + 1;
    }
    return differing;
}

std::string where(const char* what, int lines, bool folded)
{
    return std::string(what) + ", " + std::to_string(lines) + " lines, " + (folded ? "Fold All" : "nothing folded");
}

// The find window as the user sets it up before clicking Replace All: the terms typed in, letter
// case minded, no result shown.
FindWindow& findWindowReadyToReplace(const CountingProgram& program)
{
    FindWindow& finder = *FindWindow::instance();
    finder.txtToFind()->setEditText(TextConvert::toQString(program.searched));
    finder.txtToReplace()->setEditText(TextConvert::toQString(program.replacing));
    finder.ignoreCase()->setChecked(false);
    finder.results()->clear();
    QCoreApplication::processEvents();
    return finder;
}

// A text of more than CodeEditor::maxLinesForFolding lines is opened with folding switched off;
// the user switches it on again in the preferences (off and on: any change of them gives the
// windows their setting back). Nothing folded and folded are then timed with folding on alike.
bool switchFoldingOn(DocumentUnderTest& document, ResultChecks& checks, const std::string& at)
{
    {
        PreferencesWindow preferences;
        QCheckBox& folding = preferences.enableLineFoldings();
        folding.click();
        if (!folding.isChecked())
            folding.click();
    }
    checks.that(document.field().EnableLineFoldings(), "folding is on", at);
    return document.settle() && document.focus();
}

bool foldAll(DocumentUnderTest& document, ResultChecks& checks, const std::string& at)
{
    const bool folded = document.menu(foldAllItem);
    std::printf("  Fold All hides %d lines\n", document.hiddenLines());
    checks.that(folded && document.hiddenLines() > 0, "Fold All hid lines", at);
    return folded;
}

// A warm-up run of an operation and its Undo and the timed runs, each run (the first too) after
// Fold All when folded (with nothing folded an Undo leaves nothing folded); the best of the timed
// runs goes into the run's figures. False when Fold All failed.
bool timedAfterWarmUp(DocumentUnderTest& document, bool folded, Run& run, ResultChecks& checks,
                      const std::string& at, const std::function<Timing()>& once)
{
    Timing fastest;
    for (int round = 0; round <= timedRuns; ++round) {
        if (folded && !foldAll(document, checks, at))
            return false;
        const Timing next = once();
        if (round == 0)
            continue;
        fastest.operation = round == 1 ? next.operation : std::min(fastest.operation, next.operation);
        fastest.undo = round == 1 ? next.undo : std::min(fastest.undo, next.undo);
    }
    run.set(folded, fastest);
    return true;
}

// The window's Undo, which must give back the text from before the operation; its time.
double timedUndo(DocumentUnderTest& document, const std::u32string& before, ResultChecks& checks,
                 const std::string& at)
{
    const double ms = timed([&document] { document.window().MenuItemAction(QString::fromLatin1(undoItem)); });
    checks.text(document.text() == before, "the text after one Undo is not the text before", at);
    document.settle();
    return ms;
}

// Replace All and its Undo in the document as it stands, folded or not.
Timing replaceAllOnce(DocumentUnderTest& document, const CountingProgram& program, int& changes,
                      ResultChecks& checks, const std::string& at)
{
    FindWindow& finder = findWindowReadyToReplace(program);
    const std::u32string before = document.text();
    checks.text(before == program.text, "the window holds the generated text", at);
    Timing timing;
    timing.operation = timed([&finder] { finder.btnReplaceAll()->click(); });
    changes = finder.results()->text().section(QLatin1Char(' '), 0, 0).toInt();
    checks.count(changes, program.matches, "replacements reported", at);
    checks.text(document.text() == program.replaced(), "the text after Replace All is not the one expected", at);
    document.settle();
    if (const int hidden = document.hiddenLines(); hidden > 0)
        std::printf("  Replace All leaves %d lines hidden\n", hidden);
    timing.undo = timedUndo(document, before, checks, at);
    return timing;
}

// "Keep entire text indented" switched on, which re-indents the whole text, and its Undo. The
// control keeps the switch on: it is switched off again before the Undo, while the text is still
// indented and the switch re-indents nothing, so that the next run switches it on once more.
Timing reindentOnce(DocumentUnderTest& document, const CountingProgram& program, int& changes,
                    ResultChecks& checks, const std::string& at)
{
    PreferencesWindow preferences;
    QCheckBox& keepIndented = preferences.keepEntireTextIndented();
    checks.that(!keepIndented.isChecked(), "\"keep entire text indented\" is off before the switch", at);
    const std::u32string before = document.text();
    checks.text(before == program.text, "the window holds the generated text", at);
    Timing timing;
    timing.operation = timed([&keepIndented] { keepIndented.click(); });
    changes = differingLines(before, document.text());
    checks.count(changes, program.indentedLines, "lines re-indented", at);
    document.settle();
    const std::u32string indented = document.text();
    document.field().setKeepEntireTextIndented(false);
    checks.text(document.text() == indented, "switching the setting off changed the text", at);
    timing.undo = timedUndo(document, before, checks, at);
    return timing;
}

// One run of an operation over a program and of its Undo: replaceAllOnce or reindentOnce.
using OperationOnce = Timing (*)(DocumentUnderTest&, const CountingProgram&, int&, ResultChecks&, const std::string&);

// The operation, named as the failures name it, timed after a warm-up into the run's figures.
bool operationAndUndo(DocumentUnderTest& document, const CountingProgram& program, const char* name,
                      OperationOnce once, bool folded, Run& run, ResultChecks& checks)
{
    const std::string at = where(name, program.lines, folded);
    return timedAfterWarmUp(document, folded, run, checks, at,
                            [&] { return once(document, program, run.changes, checks, at); });
}

struct ScaledFigures {
    int lines = 0;
    int matches = 0;
    Run replaceAll;
    Run reindent;
};

// Writes the program where the program's Open finds it; its path, or empty.
QString written(HeadlessProgram& headless, const QString& name, const CountingProgram& program)
{
    QFile file(headless.home().filePath(name));
    const QByteArray bytes = TextConvert::toQString(program.text).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "%s could not be written\n", qPrintable(name));
        return QString();
    }
    return file.fileName();
}

bool measureScaled(HeadlessProgram& headless, int lineCount, ScaledFigures& figures, ResultChecks& checks)
{
    const CountingProgram program = CountingProgram::makeWithFoldsLeft(lineCount);
    std::printf("program with folds left: %d lines, %d matches of \"%s\", %d indented lines\n", program.lines,
                program.matches, qPrintable(TextConvert::toQString(program.searched)), program.indentedLines);
    std::fflush(stdout);
    const QString path = written(headless, QStringLiteral("tally-%1.bas").arg(lineCount), program);
    if (path.isEmpty())
        return false;
    figures.lines = program.lines;
    figures.matches = program.matches;
    DocumentUnderTest document(headless.app(), path);
    if (!document.valid() || !switchFoldingOn(document, checks, where("Replace All", lineCount, false)))
        return false;
    for (const bool folded : {false, true}) {
        if (!operationAndUndo(document, program, "Replace All", replaceAllOnce, folded, figures.replaceAll, checks))
            return false;
    }
    if (!document.menu(unfoldAllItem))
        return false;
    for (const bool folded : {false, true}) {
        if (!operationAndUndo(document, program, "re-indent", reindentOnce, folded, figures.reindent, checks))
            return false;
    }
    printRun("Replace All (find window)", figures.lines, figures.replaceAll);
    printRun(reindentName, figures.lines, figures.reindent);
    return true;
}

void printGrowth(const std::vector<ScaledFigures>& sizes)
{
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        const ScaledFigures& small = sizes[i - 1];
        const ScaledFigures& large = sizes[i];
        const auto growth = [](double from, double to) { return from > 0 ? to / from : 0.0; };
        const struct {
            const char* name;
            const Run& from;
            const Run& to;
        } runs[] = {{"Replace All", small.replaceAll, large.replaceAll},
                    {"re-indent", small.reindent, large.reindent}};
        for (const auto& run : runs) {
            std::printf("growth %-12s %7d -> %7d lines (%.2fx the changes): unfolded %6.2fx, folded %6.2fx, "
                        "Undo unfolded %6.2fx, Undo folded %6.2fx\n",
                        run.name, small.lines, large.lines,
                        run.from.changes > 0 ? double(run.to.changes) / run.from.changes : 0.0,
                        growth(run.from.unfolded, run.to.unfolded), growth(run.from.folded, run.to.folded),
                        growth(run.from.undoUnfolded, run.to.undoUnfolded),
                        growth(run.from.undoFolded, run.to.undoFolded));
        }
    }
    std::fflush(stdout);
}

bool measureFixedMatches(HeadlessProgram& headless, int lineCount, ResultChecks& checks)
{
    const CountingProgram program = CountingProgram::make(lineCount, fixedMatches);
    std::printf("fixed matches: %d lines, %d matches of \"count = count\"\n", program.lines, program.matches);
    const QString path = written(headless, QStringLiteral("fixed-%1.bas").arg(lineCount), program);
    if (path.isEmpty())
        return false;
    DocumentUnderTest document(headless.app(), path);
    if (!document.valid() || !switchFoldingOn(document, checks, where("Replace All, fixed matches", lineCount, false)))
        return false;
    Run run;
    for (const bool folded : {false, true}) {
        if (!operationAndUndo(document, program, "Replace All, fixed matches", replaceAllOnce, folded, run, checks))
            return false;
    }
    printRun("Replace All (find window), fixed matches", program.lines, run);
    return true;
}

// The characters c in a text.
int occurrences(const std::u32string& text, char32_t c)
{
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}

// One of the window's line commands over the Subs' lines, selected as a click at the start of the
// first and a Shift+click at the start of the Sub after them select them, and its Undo. The
// command adds `mark` to each line it changes.
Timing lineCommandOnce(DocumentUnderTest& document, const std::function<void()>& command, char32_t mark,
                       int firstLine, int endLine, int& changes, int& undoSteps, ResultChecks& checks,
                       const std::string& at)
{
    CodeEditor& field = document.field();
    const int start = field.CharPosAtLineNum(firstLine);
    field.setSelStart(start);
    field.setSelLength(field.CharPosAtLineNum(endLine) - start);
    QTimer* const followCaretLine = document.window().SelLineChange();
    waitUntil([followCaretLine] { return !followCaretLine->isActive(); }, caretLineFollowSeconds);
    const std::u32string before = document.text();
    Timing timing;
    timing.operation = timed(command);
    changes = occurrences(document.text(), mark) - occurrences(before, mark);
    checks.count(changes, endLine - firstLine + 1, "lines changed", at);
    document.settle();
    // One Undo takes back the changes of one tick: a command longer than a tick takes several.
    timing.undo = 0;
    undoSteps = 0;
    while (undoSteps < endLine - firstLine + 1 && !field.TextEquals(before)) {
        timing.undo += timed([&document] { document.window().MenuItemAction(QString::fromLatin1(undoItem)); });
        ++undoSteps;
    }
    checks.text(document.text() == before, "the text after its Undo steps is not the text before", at);
    document.settle();
    return timing;
}

bool lineCommandAndUndo(DocumentUnderTest& document, const std::function<void()>& command, char32_t mark,
                        int firstLine, int endLine, bool folded, Run& run, ResultChecks& checks, const std::string& at)
{
    int& steps = folded ? run.undoStepsFolded : run.undoStepsUnfolded;
    return timedAfterWarmUp(document, folded, run, checks, at, [&] {
        return lineCommandOnce(document, command, mark, firstLine, endLine, run.changes, steps, checks, at);
    });
}

bool measureLineCommands(HeadlessProgram& headless, int lineCount, ResultChecks& checks)
{
    const CountingProgram program = CountingProgram::make(lineCount);
    const int subs = std::min(lineCommandSubs, lineCount / CountingProgram::linesPerSub - 1);
    if (subs < 1) {
        std::printf("line commands: the text is too short\n");
        return true;
    }
    const int firstLine = (lineCount / CountingProgram::linesPerSub - subs) / 2 * CountingProgram::linesPerSub;
    const int endLine = firstLine + subs * CountingProgram::linesPerSub;
    std::printf("line commands: lines %d to %d (%d Subs) of a %d-line counting program\n", firstLine + 1, endLine + 1,
                subs, lineCount);
    const QString path = written(headless, QStringLiteral("commands-%1.bas").arg(lineCount), program);
    if (path.isEmpty())
        return false;
    DocumentUnderTest document(headless.app(), path);
    if (!document.valid() || !switchFoldingOn(document, checks, where("line commands", lineCount, false)))
        return false;
    EditorWin& window = document.window();
    const auto comment = [&window] { window.CommBtn_MouseDown(0, 0); };
    const auto indent = [&window] { window.indBtn_MouseDown(1, 0, 0); };
    Run commented;
    Run indented;
    for (const bool folded : {false, true}) {
        if (!lineCommandAndUndo(document, comment, U'!', firstLine, endLine, folded, commented, checks,
                                where("comment button", lineCount, folded))
            || !lineCommandAndUndo(document, indent, U'\t', firstLine, endLine, folded, indented, checks,
                                   where("indent button", lineCount, folded)))
            return false;
    }
    printRun("comment button over " + std::to_string(subs) + " Subs", lineCount, commented);
    printRun("indent button over " + std::to_string(subs) + " Subs", lineCount, indented);
    return true;
}

} // namespace

bool ChangeRunsCase::handles(const char* mode)
{
    return std::string(mode) == "--change-runs";
}

int ChangeRunsCase::run(int argc, char** argv)
{
    const Options options = optionsFrom(argc, argv);
    HeadlessProgram headless(argc, argv);
    if (!headless.open())
        return 1;
    std::printf("operation and the event-loop turn after it; re-indent = Preferences' \"keep entire text indented\""
                " switched on: EditorWin::InitEditor, CodeEditor::setKeepEntireTextIndented, ReindentText()\n");
    ResultChecks checks;
    std::vector<ScaledFigures> sizes;
    for (const int lines : options.scaledLines) {
        ScaledFigures figures;
        if (!measureScaled(headless, lines, figures, checks))
            return 1;
        sizes.push_back(figures);
    }
    printGrowth(sizes);
    if (options.fixedTextLines > 0 && !measureFixedMatches(headless, options.fixedTextLines, checks))
        return 1;
    if (options.lineCommandTextLines > 0 && !measureLineCommands(headless, options.lineCommandTextLines, checks))
        return 1;
    std::printf("checks of the results: %d made, %d failed\n", checks.made(), checks.failed());
    return checks.failed() == 0 ? 0 : 1;
}
