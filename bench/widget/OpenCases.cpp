// W1: the open of a file until its first paint and until its first page is coloured; W4: then
// the jump to the end of the text; W5: then the rest of the text coloured.
#include "Cases.h"

#include "DocumentControl.h"
#include "Measuring.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <string>

namespace widgetbench {

namespace {

// The jump to the end of the text with the caret on its last line. The control's End key only
// scrolls the view and leaves the caret (its Home and End follow the platform the design comes
// from); Command+Down, Ctrl+Down here, is its key to the end of the text.
constexpr Qt::Key endOfTextKey = Qt::Key_Down;
constexpr Qt::KeyboardModifier endOfTextModifier = Qt::ControlModifier;

void jumpToEnd(DocumentControl& document)
{
    CodeEditor& control = document.control();
    const bool atWork = document.highlighterAtWork();
    const Clock::time_point start = Clock::now();
    QTest::keyClick(&control, endOfTextKey, endOfTextModifier);
    document.repaint();
    const double firstPaint = millisecondsSince(start);
    // When the page first went through the highlighter, final colours or not.
    spinUntil([&] { return document.viewHighlighted(); }, wholeTextLimitMs);
    const double highlightedMs = millisecondsSince(start);
    const bool coloured = spinUntil([&] { return document.viewInFinalColours(); }, wholeTextLimitMs);
    // How much of the text was still to colour when the page in view was: whether the view was
    // coloured ahead of the rest or with it.
    const long long waiting = document.linesWaiting();
    document.repaint();
    const double colouredMs = millisecondsSince(start);
    std::printf("w4_key: Ctrl+Down (the control's key to the end of the text)\n");
    figure("w4_end_first_paint_ms", firstPaint, "ms");
    figure("w4_end_highlighted_ms", highlightedMs, "ms");
    figure("w4_end_coloured_ms", colouredMs, "ms");
    count("w4_lines_waiting_when_coloured", waiting, "lines");
    const int lastLine = control.LineCount() - 1;
    check("end_coloured", coloured && document.viewInFinalColours());
    check("end_in_view", document.lastLineInView() == lastLine, "last " + std::to_string(document.lastLineInView()));
    check("caret_last_line", control.CaretLine() == lastLine, std::to_string(control.CaretLine()));
    check("highlighter_running_at_jump", atWork);
}

void colourAll(DocumentControl& document, double rssBefore, double topColouredMs, qsizetype bytes)
{
    const Clock::time_point start = Clock::now();
    const bool complete = spinUntil([&] { return document.highlightingComplete(); }, wholeTextLimitMs);
    const double restMs = millisecondsSince(start);
    figure("w5_highlight_rest_ms", restMs, "ms");
    figure("w5_open_to_complete_ms", topColouredMs + restMs, "ms");
    check("highlighting_complete", complete);
    const double rss = residentMiB();
    figure("w5_rss_after_mib", rss, "MiB");
    figure("w5_rss_per_byte", (rss - rssBefore) * 1048576.0 / static_cast<double>(bytes), "B/B");
    figure("peak_rss_hwm_mib", peakResidentMiB(), "MiB");
}

} // namespace

void runOpenCase(const QByteArray& bytes, const std::shared_ptr<const HighlightDefinition>& definition,
                 AfterOpen after)
{
    DocumentControl document(definition);
    const double rssBefore = residentMiB();
    const Clock::time_point start = Clock::now();
    document.open(bytes);
    QApplication::processEvents();
    document.repaint();
    const double firstPaintMs = millisecondsSince(start);
    const double rssAfter = residentMiB();
    figure("w1_first_paint_ms", firstPaintMs, "ms");
    figure("w1_rss_after_mib", rssAfter, "MiB");
    figure("w1_rss_delta_per_byte", (rssAfter - rssBefore) * 1048576.0 / static_cast<double>(bytes.size()), "B/B");
    count("rows_per_page", document.rowsPerPage());
    const long long lineFeeds = std::count(bytes.begin(), bytes.end(), '\n');
    check("lines", document.control().LineCount() == lineFeeds + 1, std::to_string(document.control().LineCount()));

    const Clock::time_point waited = Clock::now();
    const bool coloured = spinUntil([&] { return document.viewHighlighted(); }, topColouredLimitMs);
    document.repaint();
    const double topColouredMs = firstPaintMs + millisecondsSince(waited);
    figure("w1_top_coloured_ms", topColouredMs, "ms");
    check("top_coloured", coloured && document.viewHighlighted());

    if (after == AfterOpen::jumpToEnd)
        jumpToEnd(document);
    else if (after == AfterOpen::colourAll)
        colourAll(document, rssBefore, topColouredMs, bytes.size());
}

bool openAndColourAll(DocumentControl& document, const QByteArray& bytes)
{
    document.open(bytes);
    QApplication::processEvents();
    document.repaint();
    return spinUntil([&] { return document.highlightingComplete(); }, wholeTextLimitMs);
}

} // namespace widgetbench
