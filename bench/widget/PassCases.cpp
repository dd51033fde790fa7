// pass: the background colouring pass under the settings and definitions that once made it do
// the same work many times or keep the main thread waiting. Each case runs RUNS (3) times in this
// process, on generated texts, in a fresh control opened as the program opens a file; a table of
// the medians ends the output.
//   keep_on / keep_off   a 20,000-line program (RepeatedBlock), the shipped definition, "Keep entire text
//                        indented" on or off: from the open until the highlighter reports done
//   comments / plain     50,000 lines, the shipped definition plus a block comment "/* */", with
//                        a two-line comment every 20 lines or the same lines without the marks
//   set_text / close     a definition with a slow entry pattern over lines of 28 "a": the
//                        control's setText, or its close, while the run colours
#include "Cases.h"
#include "DocumentControl.h"
#include "Measuring.h"
#include "bench/BlockComments.h"
#include "bench/RepeatedBlock.h"

#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "platform/TextConvert.h"

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

namespace widgetbench {

namespace {

constexpr int defaultRuns = 3;
// How long the slow run colours past the lines in view before the control is asked to stop it.
constexpr int colouringBeforeStopMs = 30;

// PASS_CASES, when set, names the cases to run: keep, comments, stop (each with its pair), plain.
bool wanted(const char* group)
{
    const QByteArray asked = qgetenv("PASS_CASES");
    return asked.isEmpty() || asked.split(',').contains(group) || asked.split(' ').contains(group);
}

int runs()
{
    const int asked = qEnvironmentVariableIntValue("RUNS");
    return asked > 0 ? asked : defaultRuns;
}

enum class Head { code, comment, commentWithoutMarks };

// Blocks of 20 lines in the style of the comparison's corpus (a numbered Sub with a loop, a
// branch, strings, line comments), each opened by two lines of code, or a two-line block comment,
// or the same words without the comment's marks.
QByteArray program(int lineCount, Head head = Head::code)
{
    const char* const heads[][2] = {
        {"! Part %d of the generated program", "Dim A, B, C"},
        {"/* Part %d: what the lines below do,", "   and why they do it that way */"},
        {"   Part %d: what the lines below do,", "   and why they do it that way   "},
    };
    const auto& first = heads[static_cast<int>(head)];
    const std::u32string text = repeatedBlock(
        {
            first[0],
            first[1],
            "Sub Proc%d(A, B, C)",
            "    10 PRINT \"alpha beta gamma %d\"",
            "    20 IF A > %d THEN GOSUB 10",
            "    30 FOR I = 1 TO 100 STEP 2",
            "    40 LET X = Y * 12 + Z",
            "    ! total count value",
            "    50 NEXT I",
            "    60 IF B > 5 AND C < 900 THEN GOSUB 20",
            "    70 GOSUB 40",
            "    80 LET A = B * %d + C",
            "        ! result error done",
            "    90 PRINT \"start stop line file\"",
            "    100 GOTO 60",
            "",
            "    110 LET N = K * 3 + J",
            "    120 PRINT \"name data list item\"",
            "    130 RETURN",
            "End Sub",
        },
        lineCount);
    return TextConvert::toQString(text).toUtf8();
}


// Every start position of a line of "a" tries every way to split the rest into "a" and "aa".
std::shared_ptr<HighlightDefinition> slowPattern()
{
    auto definition = std::make_shared<HighlightDefinition>();
    definition->setDefaultColor(0x000000);
    auto slow = std::make_shared<HighlightContext>(false, true);
    slow->setName(U"Slow");
    slow->setHighlightColor(0xAA0000);
    slow->setEntryRegEx(U"(?:a|aa)+b");
    definition->addContext(slow);
    return definition;
}

// From the open until the highlighter reports the whole text done.
double openUntilColoured(const std::shared_ptr<const HighlightDefinition>& definition, const QByteArray& bytes,
                         bool keepEntireTextIndented)
{
    DocumentControl document(definition);
    document.control().setKeepEntireTextIndented(keepEntireTextIndented);
    const Clock::time_point start = Clock::now();
    document.open(bytes);
    QApplication::processEvents();
    document.repaint();
    const bool complete = spinUntil([&] { return document.highlightingComplete(); }, wholeTextLimitMs);
    const double ms = millisecondsSince(start);
    check("pass_complete", complete);
    return ms;
}

enum class Stop { setText, close };

// The control asked to stop a run that colours the slow lines: the call's time.
double stopWhileColouring(const std::shared_ptr<const HighlightDefinition>& definition, const QByteArray& bytes,
                          Stop how)
{
    DocumentControl document(definition);
    document.open(bytes);
    QApplication::processEvents();
    document.repaint();
    // Past the lines in view, which the run colours holding the baton, into the pass's batches.
    spinUntil([&] { return document.viewHighlighted(); }, topColouredLimitMs);
    const Clock::time_point inPass = Clock::now();
    spinUntil([&] { return millisecondsSince(inPass) >= colouringBeforeStopMs; }, colouringBeforeStopMs * 2);
    check("pass_running_at_stop", document.control().HighLighterTaskBusy());
    const Clock::time_point start = Clock::now();
    if (how == Stop::setText)
        document.control().setText(U"a = 1");
    else
        document.control().Event_Close();
    const double ms = millisecondsSince(start);
    if (how == Stop::setText)
        check("pass_new_text_coloured", spinUntil([&] { return document.highlightingComplete(); }, wholeTextLimitMs));
    return ms;
}

struct Row {
    const char* name;
    std::vector<double> ms;
};

void report(const Row& row)
{
    const double median = percentile(row.ms, 0.5);
    figure((std::string("pass_") + row.name + "_ms").c_str(), median, "ms");
}

void printRatio(const char* what, const Row& over, const Row& under, double goal)
{
    if (over.ms.empty() || under.ms.empty())
        return;
    const double ratio = percentile(over.ms, 0.5) / percentile(under.ms, 0.5);
    std::printf("| %s | %.2f | <= %.1f |\n", what, ratio, goal);
}

} // namespace

void runColouringPassCases()
{
    const std::shared_ptr<const HighlightDefinition> shipped = DocumentControl::shippedDefinition();
    const std::shared_ptr<const HighlightDefinition> comments = BlockComments::shippedWith();
    const std::shared_ptr<const HighlightDefinition> slow = slowPattern();
    if (!shipped || !comments) {
        std::fprintf(stderr, "cannot load the syntax definition vuveZIZED.txt from the build's Resources\n");
        check("pass_definition", false);
        return;
    }
    const QByteArray programBytes = program(20'000);
    const QByteArray commentedBytes = program(50'000, Head::comment);
    const QByteArray plainBytes = program(50'000, Head::commentWithoutMarks);
    const QByteArray slowBytes = (QByteArray(28, 'a') + '\n').repeated(2'000);

    Row keepOn{"keep_on", {}};
    Row keepOff{"keep_off", {}};
    Row withComments{"comments", {}};
    Row plain{"plain", {}};
    Row setText{"set_text", {}};
    Row close{"close", {}};
    // Interleaved, so that a busy moment of the machine spreads over every case.
    for (int run = 0; run < runs(); ++run) {
        if (wanted("keep")) {
            keepOn.ms.push_back(openUntilColoured(shipped, programBytes, true));
            keepOff.ms.push_back(openUntilColoured(shipped, programBytes, false));
        }
        if (wanted("comments"))
            withComments.ms.push_back(openUntilColoured(comments, commentedBytes, false));
        if (wanted("comments") || wanted("plain"))
            plain.ms.push_back(openUntilColoured(comments, plainBytes, false));
        if (wanted("stop")) {
            setText.ms.push_back(stopWhileColouring(slow, slowBytes, Stop::setText));
            close.ms.push_back(stopWhileColouring(slow, slowBytes, Stop::close));
        }
    }
    const Row* const rows[] = {&keepOn, &keepOff, &withComments, &plain, &setText, &close};
    for (const Row* row : rows) {
        if (!row->ms.empty())
            report(*row);
    }
    std::printf("| case | median ms | min | max |\n|---|---|---|---|\n");
    for (const Row* row : rows) {
        if (row->ms.empty())
            continue;
        const auto [low, high] = std::minmax_element(row->ms.begin(), row->ms.end());
        std::printf("| %s | %.1f | %.1f | %.1f |\n", row->name, percentile(row->ms, 0.5), *low, *high);
    }
    std::printf("| ratio | median | goal |\n|---|---|---|\n");
    printRatio("keep_on / keep_off", keepOn, keepOff, 2.0);
    printRatio("comments / plain", withComments, plain, 1.5);
}

} // namespace widgetbench
