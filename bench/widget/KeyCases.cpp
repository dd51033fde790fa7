// W2 and W2c: typing in the middle of a coloured document, each key with its paint (and in W2c
// the highlighting it causes); W3: paging down from the top.
#include "Cases.h"

#include "DocumentControl.h"
#include "Measuring.h"

#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace widgetbench {

namespace {

// Every this many keys one is a Return, so that the typed line stays of a usual length.
constexpr int returnEvery = 40;
// A multiple of returnEvery, so the last key is a Return, as the checks after the typing expect:
// 2000 keys make 50 runs.
constexpr int defaultTypedKeys = 2000;
// Line 500,000 counted from 1.
constexpr int defaultTypingLine = 499999;
// The typing line shown this many rows below the top of the view.
constexpr int rowsAboveTypingLine = 10;
constexpr int pages = 500;

// W2_KEYS shortens the typing (whole runs ended by a Return), W2_LINE moves it.
int typedKeys()
{
    const int keys = qEnvironmentVariableIntValue("W2_KEYS");
    // Rounds down to whole runs: 100 gives 80. An unset or unreadable variable reads as 0 and,
    // like a value below 40, gives the default.
    return keys >= returnEvery ? keys / returnEvery * returnEvery : defaultTypedKeys;
}

int typingLine()
{
    // Needed because 0 is a valid line here and is also what an unset variable reads as.
    bool ok = false;
    const int line = qEnvironmentVariableIntValue("W2_LINE", &ok);
    return ok && line >= 0 ? line : defaultTypingLine;
}

// Goes through the alphabet by key number: key 1 gives 'b', key 25 'z' and key 26 'a'.
char32_t typedLetter(int key)
{
    return static_cast<char32_t>(U'a' + key % 26);
}

// The letters typed after the last Return before the final key (which is a Return).
std::u32string lastTypedRun(int keys)
{
    // With 80 keys the last earlier Return is key 40, so the run is keys 41 to 79, 39 letters from
    // 'p' to 'b'. With 40 keys there is no earlier Return and the run starts at key 1.
    int lastReturn = 0;
    for (int key = 1; key < keys; ++key) {
        if (key % returnEvery == 0)
            lastReturn = key;
    }
    std::u32string run;
    for (int key = lastReturn + 1; key < keys; ++key)
        run += typedLetter(key);
    return run;
}

// Lets lines be compared whatever indentation a Return gave them; a line of blanks alone becomes
// empty.
std::u32string withoutLeadingBlanks(const std::u32string& text)
{
    const std::size_t first = text.find_first_not_of(U" \t");
    return first == std::u32string::npos ? std::u32string() : text.substr(first);
}

bool endsWith(const std::u32string& text, const std::u32string& end)
{
    // The size test comes first because the subtraction would wrap round for a text shorter than
    // its wanted end. An empty end matches every text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// For the detail of a check: the start of a line, ASCII as it is and anything else as '?'.
std::string shown(const std::u32string& text)
{
    constexpr std::size_t shownCharacters = 40;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < shownCharacters; ++i)
        out += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    return out + "\"";
}

double maximum(const std::vector<double>& values)
{
    // An empty list has no largest element to read, so it gives 0.
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace

// Types at the start of one line of a fully coloured text, so each Return pushes the original line
// down by one. Each time covers the key, the wait for its colours if asked for, and the repaint.
// The checks afterwards confirm that the keys really changed the text as planned.
void runTypingCase(const QByteArray& bytes, const std::shared_ptr<const HighlightDefinition>& definition,
                   bool waitForColours)
{
    const int keys = typedKeys();
    const int line = typingLine();
    count("typed_keys", keys);

    DocumentControl document(definition);
    CodeEditor& control = document.control();
    // The whole text is coloured first, so that the highlighting during the typing comes from the
    // keys and not from the open.
    check("coloured_before", openAndColourAll(document, bytes));
    const std::u32string original = document.lineText(line);
    control.setSelStart(control.CharPosAtLineNum(line));
    control.setScrollPosition(std::max(0, line - rowsAboveTypingLine));
    control.ResetUndo();
    document.repaint();
    check("caret_line_before", control.CaretLine() == line, std::to_string(control.CaretLine()));
    const int linesBefore = control.LineCount();

    EventLoopWait reportWait;
    // Lets a report end the wait at once instead of at the next poll, which would add up to about
    // a millisecond to a key's time.
    document.onHighlightingComplete = [&] { reportWait.check(); };
    std::vector<double> times;
    std::vector<double> returns;
    times.reserve(static_cast<std::size_t>(keys));
    bool everyKeyColoured = true;
    for (int key = 1; key <= keys; ++key) {
        const bool isReturn = key % returnEvery == 0;
        // Read before the key is sent, so a report that arrives while the key is handled is not
        // missed.
        const int reportsBefore = document.completeReports();
        const Clock::time_point start = Clock::now();
        if (isReturn)
            QTest::keyClick(&control, Qt::Key_Return);
        else
            QTest::keyClick(&control, static_cast<char>(typedLetter(key)));
        // When the highlighter is already idle there is nothing to wait for, and a wait for a new
        // report could run to its limit.
        if (waitForColours && document.highlighterAtWork()) {
            // The run the key started ends with its report.
            const bool reported = reportWait.until(
                [&] { return document.completeReports() > reportsBefore && !document.highlighterAtWork(); },
                keyColouredLimitMs);
            // One key that misses the limit makes this false for good, but the typing goes on so
            // that the later figures and checks still come.
            everyKeyColoured = everyKeyColoured && reported;
        }
        document.repaint();
        const double ms = millisecondsSince(start);
        times.push_back(ms);
        if (isReturn)
            returns.push_back(ms);
    }

    // The callback refers to reportWait, which is destroyed before document, so it is removed
    // while both still exist.
    document.onHighlightingComplete = nullptr;

    double total = 0;
    for (const double ms : times)
        total += ms;
    figure("w2_key_p50_ms", percentile(times, 0.50), "ms");
    figure("w2_key_p99_ms", percentile(times, 0.99), "ms");
    figure("w2_key_max_ms", maximum(times), "ms");
    figure("w2_key_first_ms", times.front(), "ms");
    figure("w2_return_p50_ms", percentile(returns, 0.50), "ms");
    figure("w2_total_ms", total, "ms");

    const int added = keys / returnEvery;
    const int caretLine = control.CaretLine();
    check("lines_after", control.LineCount() == linesBefore + added, std::to_string(control.LineCount()));
    check("caret_line_after", caretLine == line + added, std::to_string(caretLine));
    // The final Return left the last typed letters on the line above the caret.
    const std::u32string typed = document.lineText(caretLine - 1);
    check("typed_line", withoutLeadingBlanks(typed) == lastTypedRun(keys), shown(typed));
    const std::u32string atCaret = document.lineText(caretLine);
    // The original text now follows the caret. Its leading blanks are left out because automatic
    // indentation may have changed them.
    check("text_at_caret", endsWith(atCaret, withoutLeadingBlanks(original)), shown(atCaret));
    check("caret_in_view", caretLine >= document.firstLineInView() && caretLine <= document.lastLineInView(),
          "view " + std::to_string(document.firstLineInView()) + ".." + std::to_string(document.lastLineInView()));
    if (waitForColours) {
        check("every_key_coloured", everyKeyColoured);
        check("view_coloured", document.viewInFinalColours());
    }
}

// Opens and colours the text before the clock starts, then times each Page Down together with its
// repaint, from the top of the text.
void runPagingCase(const QByteArray& bytes, const std::shared_ptr<const HighlightDefinition>& definition)
{
    DocumentControl document(definition);
    CodeEditor& control = document.control();
    check("coloured_before", openAndColourAll(document, bytes));
    control.setSelStart(0);
    control.setScrollPosition(0);
    document.repaint();

    std::vector<double> times;
    times.reserve(pages);
    for (int page = 0; page < pages; ++page) {
        const Clock::time_point start = Clock::now();
        QTest::keyClick(&control, Qt::Key_PageDown);
        document.repaint();
        times.push_back(millisecondsSince(start));
    }
    const int rows = document.rowsPerPage();
    const int top = document.firstLineInView();
    figure("w3_page_p50_ms", percentile(times, 0.50), "ms");
    figure("w3_page_p99_ms", percentile(times, 0.99), "ms");
    figure("w3_page_max_ms", maximum(times), "ms");
    count("rows_per_page", rows);
    count("top_line_after", top);
    // Leaves room for two rows kept from page to page and for one press that does not scroll: with
    // 50 rows the top must reach 499 * 48 = 23952. The text has to be long enough for that.
    check("scrolled", top >= (pages - 1) * (rows - 2), std::to_string(top));
}

} // namespace widgetbench
