#include "editor/view/CodeEditorPrinter.h"

#include "editor/view/MeasuringPage.h"
#include "platform/CriticalSection.h"
#include "platform/CriticalSectionGuard.h"
#include "textmodel/DataRange.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/LineManager.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// The number column stands this far left of the text, its right edge a full stop's width further.
constexpr int numberGap = 2;
// The column's width beyond its widest label.
constexpr int numberColumnPadding = 4;

std::u32string numberText(int lineIndex)
{
    const std::string digits = std::to_string(lineIndex + 1);
    return std::u32string(digits.begin(), digits.end());
}

// The lines lock of the table, made when nobody has made it yet, as the control's own guard does;
// no yield lies between the test and the store.
std::shared_ptr<CriticalSection> linesLockOf(LineManager& lines)
{
    if (!lines.linesLock)
        lines.linesLock = std::make_shared<CriticalSection>();
    return lines.linesLock;
}

// How many rows of the height fit between top and bottom, none when top is below bottom; settled
// by the comparison rows are placed with, where the division could round across a whole number.
// A font without height fits any number of rows, within a bound that leaves room to count on.
int rowsBetween(double top, double bottom, double rowHeight)
{
    constexpr int anyNumber = 1 << 30;
    if (!(rowHeight > 0))
        return anyNumber;
    auto rows = static_cast<int>(std::clamp(std::floor((bottom - top) / rowHeight), 0.0, double(anyNumber)));
    while (rows > 0 && bottom < top + rows * rowHeight)
        --rows;
    while (rows < anyNumber && !(bottom < top + (rows + 1) * rowHeight))
        ++rows;
    return rows;
}

} // namespace

CodeEditorPrinter::CodeEditorPrinter(QPainter* g, std::shared_ptr<GapBuffer> storage,
                                     std::shared_ptr<LineManager> lines, Color defaultColor, bool displayInvisible,
                                     bool indentVisually)
    : defaultColor(defaultColor)
    , displayInvisible(displayInvisible)
    , g(g)
    , indentVisually(indentVisually)
    , lines(std::move(lines))
    , TextStorage(std::move(storage))
{
}

int CodeEditorPrinter::DrawBlock(int x, int y, int width, int height, const DataRange* lineRange, bool wrap,
                                 bool printLineNumbers)
{
    if (g == nullptr || !lines)
        return -1;
    const PrintPosition start{lineRange ? lineRange->Offset() : 0};
    // Lines are drawn whole here, so the page ends with the line before the one the next starts with.
    return drawPage(x, y, width, height, lineRange, start, wrap, printLineNumbers, false, true).line - 1;
}

std::optional<PrintPosition> CodeEditorPrinter::DrawBlock(int x, int y, int width, int height,
                                                          const DataRange* lineRange, const PrintPosition& from,
                                                          bool wrap, bool printLineNumbers)
{
    if (g == nullptr || !lines)
        return std::nullopt;
    return drawPage(x, y, width, height, lineRange, from, wrap, printLineNumbers, true, true);
}

std::optional<PrintPosition> CodeEditorPrinter::PageEnd(int x, int y, int width, int height, const DataRange* lineRange,
                                                        const PrintPosition& from, bool wrap, bool printLineNumbers)
{
    if (g == nullptr || !lines)
        return std::nullopt;
    return drawPage(x, y, width, height, lineRange, from, wrap, printLineNumbers, true, false);
}

PrintPosition CodeEditorPrinter::drawPage(int x, int y, int width, int height, const DataRange* lineRange,
                                          const PrintPosition& from, bool wrap, bool printLineNumbers,
                                          bool rowsContinue, bool draw)
{
    const CriticalSectionGuard lock(linesLockOf(*lines));
    const int first = lineRange ? lineRange->Offset() : 0;
    const int last = lineRange ? lineRange->Offset() + lineRange->Length() : lines->Count() - 1;

    LineGraphics graphics(g);
    graphics.setGrey(mInGrey);
    // Laid out without drawing, the page is the rectangle: g may be a page that is never printed.
    const int pageHeight = draw && g->device() ? g->device()->height() : std::numeric_limits<int>::max();
    const int numberColumn =
        printLineNumbers ? static_cast<int>(graphics.textWidth(numberText(last) + U".") + numberColumnPadding) : 0;
    const double ascent = graphics.textAscent();
    double baseline = y + ascent;
    const double bottom = std::min(static_cast<double>(y) + height, static_cast<double>(pageHeight));
    // Wrapped lines are measured before they are drawn, on a page of g's resolution that is never
    // printed: one that would pass the bottom waits for the next page instead of being cut there,
    // unless its rows are to continue and it is taller than a page, when waiting would only leave
    // this page's rest empty.
    std::unique_ptr<MeasuringPage> measuring;
    const auto measurer = [&]() -> QPainter& {
        if (!measuring) {
            measuring = std::make_unique<MeasuringPage>(g->device());
            measuring->painter().setFont(g->font());
        }
        return measuring->painter();
    };
    const int pageRows = std::max(rowsBetween(y, bottom, graphics.textHeight()), 1);
    bool drewAny = false;

    // Indexes that name no line are skipped without a page test, so only the lines that exist
    // are walked.
    const int end = std::min(last, lines->Count() - 1);
    for (int i = std::max({first, from.line, 0}); i <= end; ++i) {
        // A line nobody asked for yet is printed from a copy the table does not keep.
        const LineManager::LinePtr line = lines->lineApart(i);
        if (!line)
            continue;
        const bool continued = i == from.line && from.row > 0;
        const int room = rowsBetween(baseline - ascent, bottom, graphics.textHeight());
        if (drewAny && wrap) {
            // Only whether it fits is asked, so no more rows are laid out than are compared.
            const int compared = rowsContinue ? pageRows : room;
            const TextLine::PrintedRows needed =
                line->PrinterPaint(TextStorage.get(), &measurer(), x + numberColumn, ascent,
                                   width - numberColumn, defaultColor, displayInvisible, wrap, indentVisually, 0,
                                   compared + 1);
            const bool tallerThanAPage = rowsContinue && needed.rows > pageRows;
            if (needed.rows > room && !tallerThanAPage)
                return {i};
        }
        drewAny = true;
        // Whatever the measure said, a page takes no more rows than it has room for (one at least).
        const int maxRows = rowsContinue ? std::max(room, 1) : std::numeric_limits<int>::max();
        // Passed over, a line is laid out on the page that is never printed, where nothing is in view.
        const TextLine::PrintedRows printed =
            line->PrinterPaint(TextStorage.get(), draw ? g : &measurer(), x + numberColumn, baseline,
                               width - numberColumn, defaultColor, displayInvisible, wrap, indentVisually,
                               continued ? from.rowStart : 0, maxRows, mInGrey);
        // Numbers and the next line's measure are in the plain font, whatever the line left set.
        graphics.setStyles(false, false, false);
        const double textHeight = graphics.textHeight();
        if (printLineNumbers && draw) {
            if (!continued) {
                const std::u32string number = numberText(i);
                graphics.setColor(lineNumberColor);
                graphics.drawText(static_cast<int>(x + numberColumn - graphics.textWidth(number + U".") - numberGap),
                                  baseline, number);
            }
            graphics.setColor(separatorColor);
            const int separatorX = x + numberColumn - numberGap;
            const double top = baseline - ascent;
            g->drawLine(separatorX, LineGraphics::toPixel(top), separatorX,
                        LineGraphics::toPixel(top + printed.rows * textHeight));
        }
        baseline += printed.rows * textHeight;
        if (printed.nextRowStart >= 0)
            return {i, (continued ? from.row : 0) + printed.rows, printed.nextRowStart};
        // Not even one more row fits.
        if (rowsBetween(baseline - ascent, bottom, textHeight) < 1)
            return {i + 1};
    }
    return {last + 1};
}
