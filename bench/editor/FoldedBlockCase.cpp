#include "FoldedBlockCase.h"

#include "SettledEditor.h"
#include "bench/Figures.h"

#include "app/DocumentDecoding.h"
#include "app/MenuBar1.h"
#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "dialogs/FindWindow.h"
#include "docwindow/EditorWin.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/TextConvert.h"
#include "textmodel/LineManager.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Short runs count the best of this many; a run this long or longer counts alone: its figure
// varies little, and three folded runs of the quadratic work took minutes at 14,000 lines.
constexpr int runs = 3;
constexpr double repeatBelowMs = 3000;
// The Replace All replaces this many words of the body, spread over it whatever its length.
constexpr int replacedMatches = 4000;
constexpr int spacesPerLevel = 4;
const std::u32string deleteKey = U"\x7F";
const QString replacedWord = QStringLiteral("weight");
const QString replacingWord = QStringLiteral("load");
// Stands where a body statement does not hold the replaced word.
constexpr const char* otherWord = "height";

struct BodyLine {
    int level;
    const char* text;
    // Ends with a word: the replaced one or the other.
    bool statement;
};

// The body's lines repeat this cycle: a loop with a condition in it, half the lines statements.
constexpr BodyLine bodyCycle[] = {
    {1, "For i = 1 To 10", false},
    {2, "sum = sum + ", true},
    {2, "If sum > 100 Then", false},
    {3, "sum = ", true},
    {2, "End If", false},
    {2, "count = ", true},
    {1, "Next", false},
    {1, "Print sum; ", true},
};
constexpr int cycleLength = static_cast<int>(std::size(bodyCycle));
constexpr int statementsPerCycle = static_cast<int>(
    std::count_if(std::begin(bodyCycle), std::end(bodyCycle), [](const BodyLine& line) { return line.statement; }));

struct Program {
    std::u32string text;
    // A block header commented out right above the Sub: taking its "!" away puts every line
    // below it a level deeper.
    int headerLine = 0;
    int firstBodyLine = 0;
    int lastBodyLine = 0;
    int matches = 0;
};

// The Sub's body is bodyLines lines (whole cycles, at least one), indented with spaces, so that
// re-indenting it in tabs changes every body line.
Program generateProgram(int bodyLines)
{
    const int cycles = std::max(1, bodyLines / cycleLength);
    const std::int64_t statements = static_cast<std::int64_t>(cycles) * statementsPerCycle;
    Program program;
    program.matches = static_cast<int>(std::min<std::int64_t>(replacedMatches, statements));
    std::string text = "! One long Sub, folded or not\n"
                       "Dim sum As Integer, count As Integer\n"
                       "!If ready Then\n"
                       "Sub Main()\n";
    program.headerLine = 2;
    program.firstBodyLine = 4;
    const std::string word = replacedWord.toStdString();
    std::int64_t statement = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        for (const BodyLine& line : bodyCycle) {
            text.append(static_cast<std::size_t>(line.level * spacesPerLevel), ' ');
            text += line.text;
            if (line.statement) {
                // The statements where the share of matches so far steps up hold the word.
                const bool holdsWord = (statement + 1) * program.matches / statements
                    != statement * program.matches / statements;
                text += holdsWord ? word : otherWord;
                ++statement;
            }
            text += '\n';
        }
    }
    program.lastBodyLine = program.firstBodyLine + cycles * cycleLength - 1;
    text += "End Sub\n"
            "Print sum; count";
    program.text.assign(text.begin(), text.end());
    return program;
}

// The control with the focus, as a click into it leaves it: the find operations act on that one.
class FocusedEditor : public CodeEditor {
public:
    void takeFocus() { Event_GotFocus(); }
};

// One paint of the whole control, as its paint event runs it, into a picture of its size.
void paint(CodeEditor& editor)
{
    QImage target(editor.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter g(&target);
    editor.Event_Paint(g);
}

void foldAllWhen(CodeEditor& editor, bool folded)
{
    if (folded)
        editor.FoldAllLines();
}

int hiddenLines(CodeEditor& editor)
{
    return editor.private_lines()->invisibleLines();
}

std::vector<std::u32string> linesOf(CodeEditor& editor)
{
    std::vector<std::u32string> lines;
    const int count = editor.LineCount();
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        lines.push_back(editor.GetLine(i));
    return lines;
}

int changedLines(const std::vector<std::u32string>& before, const std::vector<std::u32string>& after)
{
    const std::size_t common = std::min(before.size(), after.size());
    int changed = static_cast<int>(std::max(before.size(), after.size()) - common);
    for (std::size_t i = 0; i < common; ++i)
        changed += before[i] != after[i] ? 1 : 0;
    return changed;
}

// A timed run and what it did: the lines it changed and the lines hidden before and after it.
struct Run {
    double ms = 0;
    int changedLines = 0;
    int hiddenBefore = 0;
    int hiddenAfter = 0;
};

template <typename Work>
Run timed(CodeEditor& editor, Work work)
{
    const std::vector<std::u32string> before = linesOf(editor);
    Run run;
    run.hiddenBefore = hiddenLines(editor);
    const auto start = Clock::now();
    work();
    run.ms = millisecondsSince(start);
    run.hiddenAfter = hiddenLines(editor);
    run.changedLines = changedLines(before, linesOf(editor));
    return run;
}

template <typename Case>
Run best(Case runCase)
{
    Run fastest = runCase();
    if (fastest.ms >= repeatBelowMs)
        return fastest;
    for (int run = 1; run < runs; ++run) {
        const Run next = runCase();
        if (next.ms < fastest.ms)
            fastest = next;
    }
    return fastest;
}

// A case's folded run at an earlier body size.
struct FoldedRun {
    double ms = 0;
    int bodyLines = 0;
};
using FoldedRuns = std::map<std::string, FoldedRun>;

// The folded run that the case's run at an earlier size says will take longer than this, the
// quadratic work growing with the square of the body, is skipped: the mode's run at the usual
// sizes should not take many minutes.
constexpr double skipFoldedRunAboveMs = 30000;

std::optional<double> expectedFoldedMs(const FoldedRuns& earlier, const std::string& name, int bodyLines)
{
    const auto found = earlier.find(name);
    if (found == earlier.end())
        return std::nullopt;
    const double scale = static_cast<double>(bodyLines) / found->second.bodyLines;
    return found->second.ms * scale * scale;
}

// Times a case (runCase(folded) answers one run) with nothing folded and with Fold All, and
// prints the figures, their ratio and what the runs did.
template <typename Case>
void timeCase(const std::string& name, int bodyLines, FoldedRuns& earlier, Case runCase)
{
    const Run unfolded = best([&] { return runCase(false); });
    figure((name + ", nothing folded").c_str(), unfolded.ms, "ms");
    if (const std::optional<double> expected = expectedFoldedMs(earlier, name, bodyLines);
        expected && *expected > skipFoldedRunAboveMs) {
        std::printf("%s, Fold All: skipped, about %.0f s expected from %.0f ms at %d body lines\n", name.c_str(),
                    *expected / 1000, earlier[name].ms, earlier[name].bodyLines);
        std::fflush(stdout);
        return;
    }
    const Run folded = best([&] { return runCase(true); });
    earlier[name] = {folded.ms, bodyLines};
    figure((name + ", Fold All").c_str(), folded.ms, "ms");
    figure((name + ", Fold All / nothing folded").c_str(), unfolded.ms > 0 ? folded.ms / unfolded.ms : 0, "");
    std::printf("  lines changed: %d nothing folded, %d Fold All; hidden lines before and after: %d and %d "
                "nothing folded, %d and %d Fold All\n",
                unfolded.changedLines, folded.changedLines, unfolded.hiddenBefore, unfolded.hiddenAfter,
                folded.hiddenBefore, folded.hiddenAfter);
    std::fflush(stdout);
}

// Switching "keep entire text indented" on, as the preferences window applies it to a document's
// control, and the paint that follows.
Run switchKeepIndented(const Program& program, const std::shared_ptr<const HighlightDefinition>& definition,
                       bool folded)
{
    CodeEditor editor;
    openInto(editor, program.text, definition);
    foldAllWhen(editor, folded);
    paint(editor);
    const Run run = timed(editor, [&] {
        editor.setKeepEntireTextIndented(true);
        paint(editor);
    });
    settle(editor);
    return run;
}

// With the whole text kept indented, Delete takes the "!" off the header above the Sub; the paint
// after it re-indents every line below.
Run uncommentHeader(const Program& program, const std::shared_ptr<const HighlightDefinition>& definition,
                    bool folded)
{
    CodeEditor editor;
    openInto(editor, program.text, definition);
    editor.setKeepEntireTextIndented(true);
    settle(editor);
    foldAllWhen(editor, folded);
    paint(editor);
    editor.setSelStart(editor.CharPosAtLineNum(program.headerLine));
    const Run run = timed(editor, [&] {
        editor.Event_KeyDown(deleteKey);
        paint(editor);
    });
    settle(editor);
    return run;
}

// Replace All as the find window's button runs it, folded afterwards (each hit is shown as it is
// found), then one Undo of the whole run.
Run undoReplaceAll(const Program& program, const std::shared_ptr<const HighlightDefinition>& definition,
                   bool folded)
{
    FocusedEditor editor;
    openInto(editor, program.text, definition);
    editor.takeFocus();
    FindWindow::lastSearchTerm = replacedWord;
    FindWindow::lastReplaceTerm = replacingWord;
    FindWindow::lastIgnoreCaseValue = false;
    editor.setSelStart(0);
    FindWindow::replaceAll();
    settle(editor);
    foldAllWhen(editor, folded);
    paint(editor);
    const Run run = timed(editor, [&] { editor.Undo(); });
    settle(editor);
    return run;
}

enum class Button { indent, comment };

// A document window's indent or comment button over a selection from the Sub's line to the line
// after End Sub, as a user selects across a folded Sub: the body lies inside it, its ends show. (A
// selection whose ends a fold hides shows them before the command changes anything.)
Run buttonOverBody(const Program& program, bool folded, Button button)
{
    const auto window = std::make_unique<EditorWin>();
    window->show();
    CodeEditor& field = *window->TestField();
    DocumentDecoding::loadInto(field, TextConvert::toQString(program.text).toUtf8());
    settle(field);
    foldAllWhen(field, folded);
    const int first = field.CharPosAtLineNum(program.firstBodyLine - 1);
    const int end = field.TextLength();
    field.selectKeepingHiddenEnds(first, end - first);
    const Run run = timed(field, [&] {
        if (button == Button::indent)
            window->AddDelString(false, {U"\t", U" "}, true);
        else
            window->AddDelString(false, {U"!"}, false);
    });
    settle(field);
    return run;
}

} // namespace

void benchmarkFoldedBlock(const std::vector<int>& bodySizes, const std::shared_ptr<HighlightDefinition>& definition)
{
    // The window takes the shared definition and default preferences, as a document window of a
    // first start does.
    const std::shared_ptr<HighlightDefinition> savedDefinition = QuorvelModule::gTbDef;
    const std::shared_ptr<PreferClass> savedPreferences = QuorvelModule::mPref;
    QuorvelModule::gTbDef = definition;
    QuorvelModule::mPref = std::make_shared<PreferClass>();

    FoldedRuns earlier;
    for (const int size : bodySizes) {
        const Program program = generateProgram(size);
        const int bodyLines = program.lastBodyLine - program.firstBodyLine + 1;
        std::printf("folded block case: a Sub of %d body lines, %d matches of \"%s\"\n", bodyLines, program.matches,
                    qPrintable(replacedWord));
        std::fflush(stdout);
        timeCase("keep entire text indented switched on, then a paint", bodyLines, earlier,
                 [&](bool folded) { return switchKeepIndented(program, definition, folded); });
        timeCase("uncommenting the header above the Sub, then a paint, text kept indented", bodyLines, earlier,
                 [&](bool folded) { return uncommentHeader(program, definition, folded); });
        timeCase("undo of Replace All", bodyLines, earlier,
                 [&](bool folded) { return undoReplaceAll(program, definition, folded); });
        timeCase("indent button over the body", bodyLines, earlier,
                 [&](bool folded) { return buttonOverBody(program, folded, Button::indent); });
        timeCase("comment button over the body", bodyLines, earlier,
                 [&](bool folded) { return buttonOverBody(program, folded, Button::comment); });
    }

    QuorvelModule::gTbDef = savedDefinition;
    QuorvelModule::mPref = savedPreferences;
    MenuBar1::Release();
}
