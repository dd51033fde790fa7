#include "editor/view/CodeEditorPrinter.h"

#include "platform/CriticalSection.h"
#include "platform/CriticalSectionGuard.h"
#include "textmodel/DataRange.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/LineManager.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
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
    const CriticalSectionGuard lock(linesLockOf(*lines));
    const int first = lineRange ? lineRange->Offset() : 0;
    const int last = lineRange ? lineRange->Offset() + lineRange->Length() : lines->Count() - 1;

    LineGraphics graphics(g);
    const int pageHeight = g->device() ? g->device()->height() : 0;
    const int numberColumn =
        printLineNumbers ? static_cast<int>(graphics.textWidth(numberText(last) + U".") + numberColumnPadding) : 0;
    const double ascent = graphics.textAscent();
    double baseline = y + ascent;

    // Indexes that name no line are skipped without a page test, so only the lines that exist
    // are walked.
    const int end = std::min(last, lines->Count() - 1);
    for (int i = std::max(first, 0); i <= end; ++i) {
        const LineManager::LinePtr line = lines->getLine(i);
        if (!line)
            continue;
        const int rows = line->PrinterPaint(TextStorage.get(), g, x + numberColumn, baseline, width - numberColumn,
                                            defaultColor, displayInvisible, wrap, indentVisually);
        // Numbers and the next line's measure are in the plain font, whatever the line left set.
        graphics.setStyles(false, false, false);
        const double textHeight = graphics.textHeight();
        if (printLineNumbers) {
            const std::u32string number = numberText(i);
            graphics.setColor(lineNumberColor);
            graphics.drawText(static_cast<int>(x + numberColumn - graphics.textWidth(number + U".") - numberGap),
                              baseline, number);
            graphics.setColor(separatorColor);
            const int separatorX = x + numberColumn - numberGap;
            const double top = baseline - ascent;
            g->drawLine(separatorX, LineGraphics::toPixel(top), separatorX,
                        LineGraphics::toPixel(top + rows * textHeight));
        }
        baseline += rows * textHeight;
        if (y + height < baseline || pageHeight < baseline)
            return i;
    }
    return last;
}
