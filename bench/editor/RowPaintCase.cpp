/*
 * Paints a control into an image, without the window system, to compare rows inside a block
 * comment with the same rows as plain text. For each row length benchmarkRowPaint builds both
 * texts, and timePaints puts each into the one shared control, waits for the colouring and times
 * the paints. The first paint is reported apart from the median of the later ones, so that work
 * done only once does not blur the steady cost.
 */
#include "RowPaintCase.h"

#include "bench/BlockComments.h"
#include "bench/Figures.h"
#include "bench/app/EventLoopWaits.h"

#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int rows = 40;
constexpr int laterPaints = 9;
constexpr double highlightingSeconds = 120;
constexpr Color commentBackground = 0xFFF0B0;


// The rows between a line that opens the comment (or says the same without opening it) and one
// that closes it.
std::u32string document(int rowLength, bool inComment)
{
    // Only whole "a " pairs go in: a length of 1,000 gives 500 pairs, and an odd length ends one
    // character short.
    std::u32string row;
    while (static_cast<int>(row.size()) + 2 <= rowLength)
        row += U"a ";
    std::u32string text = U"Sub Main\n";
    text += inComment ? U"/* start of a big comment\n" : U"start of a big comment\n";
    for (int r = 0; r < rows; ++r)
        text += row + U"\n";
    text += U"end */ Print 1\n";
    return text;
}

struct Timing {
    double first = 0;
    double later = 0;
};

Timing timePaints(CodeEditor& control, const std::u32string& text)
{
    bool coloured = false;
    // Hooked up before setText, so that the end of the colouring cannot be missed.
    control.events.HighlightingComplete = [&](CodeEditor&) { coloured = true; };
    control.setText(text);
    // After a timeout the paints are still timed, on text that may lack its colours; the printed
    // line is the only sign of it.
    if (!waitUntil([&] { return coloured && !control.HighLighterTaskBusy(); }, highlightingSeconds))
        std::printf("the text was not coloured within %.0f s\n", highlightingSeconds);
    QImage target(control.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    // Runs laterPaints + 1 = 10 times: the first paint and nine later ones.
    for (int i = 0; i <= laterPaints; ++i) {
        const Clock::time_point start = Clock::now();
        {
            // The inner scope destroys the painter before the clock is read, so the end of the
            // painting is timed too.
            QPainter g(&target);
            control.Event_Paint(g);
        }
        times.push_back(millisecondsSince(start));
    }
    Timing timing;
    timing.first = times.front();
    times.erase(times.begin());
    timing.later = percentile(times, 0.5);
    return timing;
}

} // namespace

void benchmarkRowPaint()
{
    const std::shared_ptr<HighlightDefinition> definition = BlockComments::shippedWith(commentBackground);
    if (!definition) {
        std::printf("no syntax definition: row painting not timed\n");
        return;
    }
    CodeEditor control;
    control.setTextSize(13);
    control.setLineNumbersTextSize(13);
    control.setTextFont(QStringLiteral("DejaVu Sans Mono"));
    control.setLineNumbersTextFont(QStringLiteral("DejaVu Sans Mono"));
    control.setDisplayLineNumbers(true);
    control.setSyntaxDefinition(definition);
    control.resize(1000, 800);
    control.show();

    const struct {
        const char* name;
        int length;
    } cases[] = {{"1,000-character rows", 1000}, {"4,000-character rows", 4000}, {"12,000-character lines", 12000}};
    double inComment[3] = {};
    for (int c = 0; c < 3; ++c) {
        const Timing comment = timePaints(control, document(cases[c].length, true));
        const Timing plain = timePaints(control, document(cases[c].length, false));
        const std::string name = cases[c].name;
        figure((name + " in the comment, first paint").c_str(), comment.first, "ms");
        figure((name + " in the comment, paint p50").c_str(), comment.later, "ms");
        figure((name + " plain, first paint").c_str(), plain.first, "ms");
        figure((name + " plain, paint p50").c_str(), plain.later, "ms");
        if (plain.later > 0)
            figure((name + ": in the comment / plain").c_str(), comment.later / plain.later, "x");
        inComment[c] = comment.later;
    }
    // The rows compared differ in length by a factor of 4. A ratio near 4 means that the cost of a
    // paint grows with the row length, one near 1 that it hardly depends on it.
    if (inComment[0] > 0)
        figure("in the comment: 4,000-character rows / 1,000-character rows", inComment[1] / inComment[0], "x");
}
