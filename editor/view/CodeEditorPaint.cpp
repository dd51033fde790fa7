// Painting: a paint draws the rows in view straight into the widget's painter, row by row
// (background, highlighted ranges with the selection, the owner's painting below, the text, the
// owner's painting above, the gutter cell), then the area below the last row, the border and the
// overlays (bracket oval, right margin, caret, the owner's PaintOver, the block outline).
// A paint into the window keeps the rows the window still shows as they were (WindowPicture):
// the others are drawn under a clip to themselves, so that every pixel drawn comes out as a
// paint of everything would leave it; a blink alone draws no row, only the caret, or what it
// covered (CaretPicture). Any other paint (a grab, a printout) draws everything.
// The paint holds the lines lock throughout, so the highlighter never changes a line under it.
#include "editor/view/CodeEditor.h"

#include "highlight/LinesLock.h"
#include "platform/Exceptions.h"
#include "platform/PixelFont.h"
#include "textmodel/CharSelection.h"
#include "textmodel/CharSelectionManager.h"
#include "textmodel/EditorGlobals.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QBackingStore>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {
// Colour of the text a completion proposes after the caret.
constexpr Color trailingSuggestionColor = 0xAAAAAA;
// Colour of the oval around the matching bracket; fixed, unlike the range mode's colour.
constexpr Color bracketOvalColor = 0x4444FF;
// Corner size of highlighted ranges drawn rounded.
constexpr int rangeCornerSize = 8;
// How far a rounded range reaches past the edges it continues over.
constexpr int roundedRangeOverhang = 10;
// The veil over the text while the mouse is over a block in the gutter, as mask greys: the
// veil itself, the block's frame, and the clear block inside it.
constexpr int veilMaskGrey = 0xAA;
constexpr int veilFrameMaskGrey = 0x88;
constexpr int blockOutlineCornerSize = 10;

void fill(QPainter& g, double x, double y, double width, double height, Color colour)
{
    g.fillRect(LineGraphics::toPixel(x), LineGraphics::toPixel(y), LineGraphics::toPixel(width),
               LineGraphics::toPixel(height), toQColor(colour));
}

// A mask grey as the opacity of black drawn through it: white is clear, black opaque.
QColor blackThroughMask(int grey)
{
    return QColor(0, 0, 0, 255 - grey);
}


// The marks of a line that its row and gutter cell show.
unsigned rowFlags(const TextLine& line)
{
    using Row = WindowPicture::Row;
    return (line.isDirty ? Row::Dirty : 0u) | (line.isHighlighted() ? Row::Highlighted : 0u)
        | (line.isBlockStart() ? Row::BlockStart : 0u) | (line.isBlockEnd() ? Row::BlockEnd : 0u)
        | (line.folded ? Row::Folded : 0u) | (line.icon().isNull() ? 0u : Row::Icon);
}
} // namespace

void CodeEditor::paintEvent(QPaintEvent* event)
{
    QPainter g(this);
    // Only a paint of the whole control may keep rows: Qt asks for a part when something else
    // was drawn over it. Rows meet on whole pixels of the window only at a whole pixel ratio.
    const qreal ratio = devicePixelRatioF();
    paint(g, event->region() == QRegion(rect()) && ratio == std::floor(ratio) && paintsIntoWindow(g));
}

void CodeEditor::Event_Paint(QPainter& g)
{
    paint(g, false);
}

void CodeEditor::paint(QPainter& g, bool intoWindow)
{
    const auto start = std::chrono::steady_clock::now();
    drawContents(g, intoWindow);
    redrawTime = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

bool CodeEditor::paintsIntoWindow(QPainter& g) const
{
    QBackingStore* const store = backingStore();
    return store && g.paintEngine() && g.paintEngine()->paintDevice() == store->paintDevice();
}

WindowPicture::Look CodeEditor::currentLook(int firstLine, int gutterWidth) const
{
    WindowPicture::Look look;
    look.size = size();
    look.pixelRatio = devicePixelRatioF();
    look.inWindow = mapTo(window(), QPoint(0, 0));
    QBackingStore* const store = backingStore();
    look.store = store;
    look.storeSize = store ? store->size() : QSize();
    look.firstLine = firstLine;
    look.scrollX = ScrollPositionX();
    look.gutterWidth = gutterWidth;
    look.rowHeight = mTextHeight;
    if (SelLength() > 0) {
        look.selStart = SelStart();
        look.selLength = SelLength();
    }
    look.focus = hasFocus;
    look.bracketX = blockBeginPosX;
    look.bracketY = blockBeginPosY;
    if (MouseOverBlock) {
        look.blockOutline = true;
        look.outlineX = MouseOverBlock->x;
        look.outlineY = MouseOverBlock->y;
        look.outlineW = MouseOverBlock->w;
        look.outlineH = MouseOverBlock->h;
    }
    look.dragSource = DragSource.data();
    look.dragPos = DragSource ? DragTextPos : 0;
    look.dragSelection = DragTextSelection.has_value();
    return look;
}

void CodeEditor::drawContents(QPainter& g, bool intoWindow)
{
    const LinesLock lock(*this);
    updateIndentation();
    const int gWidth = g.device() ? g.device()->width() : 0;
    const int gHeight = g.device() ? g.device()->height() : 0;
    if (gHeight <= 0 || gWidth <= 0)
        return;
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setRenderHint(QPainter::TextAntialiasing, false);

    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    const int W = LineNumOffset();

    const std::shared_ptr<LineManager> table = lines();
    CharSelection selection(-1, -1, -1, -1, TextSelectionColor());
    if (SelLength() > 0) {
        selection.setOffset(SelStart());
        selection.setLength(SelLength());
        selection.StartLine = table->getLineNumberForOffset(SelStart(), 0);
        selection.EndLine = table->getLineNumberForOffset(SelStart() + SelLength(), 0);
    }

    PaintRow row;
    row.lineHeight = TextHeight();
    row.gutterWidth = W;
    row.xText = LeftMarginOffset() + W - ScrollPositionX();
    row.width = gWidth;

    int first = 0;
    int last = 0;
    if (EnableLineFoldings()) {
        first = table->getNumberOfLinesNeededToView(ScrollPosition());
        last = table->Count() - 1;
    } else {
        first = ScrollPosition();
        last = std::min(table->Count() - 1, ScrollPosition() + MaxVisibleLines());
    }

    // The rows in view, top to bottom: the visible lines until one reaches past the bottom.
    mPaintLines.clear();
    mPaintRows.clear();
    int visited = 0;
    int caretRow = -1;
    for (int i = first; i <= last; ++i) {
        ++visited;
        // The gutter draws the marks folding goes by: folding first brings the marks that changes
        // left behind up to date, and so does the paint for the lines it shows.
        if (EnableLineFoldings())
            indentUpTo(i);
        LineManager::LinePtr line = table->getLine(i);
        if (!line)
            throw NilObjectException("No line " + std::to_string(i));
        if (!line->visible())
            continue;
        if (i == CaretLine())
            caretRow = static_cast<int>(mPaintRows.size());
        mPaintRows.push_back({i, line.get(), line->Length(), line->VisualIndent(IndentVisually()), rowFlags(*line)});
        mPaintLines.push_back(std::move(line));
        if (static_cast<int>(mPaintRows.size()) * row.lineHeight > gHeight)
            break;
    }
    VisibleLineRange().setOffset(first);
    VisibleLineRange().setLength(visited);

    // The owner's painting over everything may change anywhere: it keeps no row.
    WindowPicture::Look look;
    WindowPicture::Keeping keeping = WindowPicture::Keeping::Nothing;
    std::optional<WindowCaret> caret;
    if (intoWindow) {
        look = currentLook(first, W);
        caret.emplace();
        caret->place = caretPlace(DragSource ? DragTextPos : CaretPos(), W);
        keeping = mPicture.plan(look, mPaintRows, caretRow, !events.PaintOver,
                                caret->place && mCaretPicture.holds(*caret->place), mPaintDrawing);
        caret->alone = keeping == WindowPicture::Keeping::AllButTheCaret;
        mPicture.paintBegins();
    } else {
        mPaintDrawing.assign(mPaintRows.size(), WindowPicture::Drawing::Draw);
    }
    const bool keeps = keeping != WindowPicture::Keeping::Nothing;
    if (keeping == WindowPicture::Keeping::Rows) {
        QRegion drawn;
        for (std::size_t r = 0; r < mPaintDrawing.size(); ++r) {
            if (mPaintDrawing[r] == WindowPicture::Drawing::Draw)
                drawn += QRect(0, static_cast<int>(r) * row.lineHeight, gWidth, row.lineHeight);
        }
        g.setClipRegion(drawn);
    } else if (keeping == WindowPicture::Keeping::AllButTheCaret) {
        g.setClipRect(*caret->place);
    }

    if (DisplayLineNumbers())
        paintGutterBackground(g);
    g.setFont(PixelFont::make(TextFont(), TextSize()));
    {
        const LineGraphics graphics(&g);
        row.fontHeight = graphics.textHeight();
        row.fontAscent = graphics.textAscent();
    }
    if (DisplayLineNumbers())
        prepareGutterFonts(g, row);

    // Row tops are whole multiples of the row height, whatever the font's fractional height.
    for (std::size_t r = 0; r < mPaintRows.size(); ++r) {
        if (mPaintDrawing[r] == WindowPicture::Drawing::Keep)
            continue;
        row.index = mPaintRows[r].line;
        row.line = mPaintLines[r].get();
        row.top = static_cast<int>(r) * row.lineHeight;
        row.y = row.top + row.fontHeight;
        paintRow(g, row, selection);
    }

    const int below = static_cast<int>(mPaintRows.size()) * row.lineHeight;
    if (below < gHeight)
        fill(g, W, below, gWidth - W, gHeight - below, BackColor());

    invalidLines().clear();
    fullRefresh = false;
    if (MatchingBlockHighlight) {
        InvalidateLine(MatchingBlockHighlight->StartLine);
        MatchingBlockHighlight = nullptr;
    }
    if (Border()) {
        g.setPen(toQColor(BorderColor()));
        g.setBrush(Qt::NoBrush);
        g.drawRect(0, 0, gWidth - 1, gHeight - 1);
    }
    paintOverlays(g, W, caret);
    if (keeps)
        g.setClipping(false);
    if (intoWindow)
        mPicture.painted(look, mPaintRows, caretRow);
    mPaintLines.clear();
    mRedrawEverything = false;
    mRedrawCaret = false;
}

void CodeEditor::paintRow(QPainter& g, const PaintRow& row, const CharSelection& selection)
{
    if (row.index == CaretLine() && !mPreedit.empty())
        paintRowAroundPreedit(g, row, selection);
    else
        paintRowText(g, row, selection);
    if (DisplayLineNumbers())
        paintGutterCell(g, row);
}

Color CodeEditor::paintRowText(QPainter& g, const PaintRow& row, const CharSelection& selection)
{
    const int W = row.gutterWidth;
    TextLine& line = *row.line;

    Color background = BackColor();
    if (!raiseEvent(events.UseBackgroundColorForLine, row.index, background))
        background = BackColor();
    fill(g, W, row.top, row.width - W, row.lineHeight, background);

    paintRowRanges(g, row, selection);
    raiseEvent(events.PaintBelowLine, row.index, g, W, row.top, row.width - W - 1, row.lineHeight);

    const GapBuffer* const storage = TextStorage().get();
    const double baseline = row.y - (row.fontHeight - row.fontAscent);
    line.Paint(storage, &g, row.xText, baseline, TextColor(), DisplayInvisibleCharacters(), SelStart(), SelLength(),
               true, IndentVisually());
    raiseEvent(events.PaintAboveLine, row.index, g, W, row.top, row.width - W - 1, row.lineHeight);

    // A folded block shows its closing line in italics after the fold's trail mark.
    if (line.folded) {
        if (const LineManager::LinePtr closing = lines()->getLine(lines()->nextBlockEndLine(row.index, false))) {
            const QImage& trail = EditorGlobals::BlockFoldedTrailImage();
            const double x = row.xText + line.TotalWidth() + (trail.isNull() ? 0 : trail.width()) + 6;
            closing->Italic = true;
            closing->Paint(storage, &g, x, baseline, TextColor(), false, SelStart(), SelLength(), false,
                           IndentVisually());
            closing->Italic = false;
        }
    }

    if (SelLength() == 0 && row.index == CaretLine() && !trailingSuggestion.empty()) {
        LineGraphics graphics(&g);
        AutocompleteSuggestionInsertionX = trailingSuggestionX(line, graphics);
        graphics.setColor(trailingSuggestionColor);
        graphics.drawText(AutocompleteSuggestionInsertionX, baseline, trailingSuggestion);
    }
    return background;
}

int CodeEditor::trailingSuggestionX(TextLine& line, const LineGraphics& graphics)
{
    // Taken as the row is painted, as the caret's place is: the key that asked for the suggestion
    // has changed the line since, and the highlighter may restyle it before it is seen.
    const int caretX = xInLine(line, CaretPos());
    if (!DisplayInvisibleCharacters() || line.delimiterLength == 0)
        return caretX;
    // After the line-end mark, whose glyph may be wider than the room the line gives it.
    const int markEnd = caretX + static_cast<int>(std::ceil(graphics.textWidth(QStringLiteral("\u00B6"))));
    return std::max(xInLine(line, line.Offset() + line.Length()), markEnd);
}

void CodeEditor::paintRowRanges(QPainter& g, const PaintRow& row, const CharSelection& selection)
{
    const int i = row.index;
    const int W = row.gutterWidth;
    std::vector<std::shared_ptr<CharSelection>> ranges = HighlightedRanges()->SelectionsForLine(i);
    row.line->AppendHighlightedWords(ranges, i);
    // Most rows have no range of their own: no allocation for them.
    QVarLengthArray<const CharSelection*, 8> walk;
    for (const auto& range : ranges)
        walk.push_back(range.get());
    walk.push_back(&selection);
    if (MatchingBlockHighlight)
        walk.push_back(MatchingBlockHighlight.get());

    // The x of every range's ends on the row, measured in one walk along it: a walk per end made a
    // row of words on a background quadratic in its words.
    std::vector<int>& offsets = mRangeOffsets;
    offsets.clear();
    for (const CharSelection* range : walk) {
        if (!range->IsLineIndexInRange(i))
            continue;
        if (range->StartLine == i)
            offsets.push_back(range->Offset());
        if (range->EndLine == i)
            offsets.push_back(range->EndOffset());
    }
    // The line's words come in order, and mostly alone.
    if (!std::is_sorted(offsets.begin(), offsets.end()))
        std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    std::vector<double>& xs = mRangeXs;
    xs.resize(offsets.size());
    if (!offsets.empty())
        XposForOffsets(*row.line, offsets, xs);
    // As XYAtCharPos places an offset of the row.
    const double textLeft = LeftMarginOffset() + W - ScrollPositionX();
    // The ranges ask mostly in the row's order: next to the last answer first.
    std::size_t at = 0;
    const auto xOf = [&](int offset) {
        if (at + 1 < offsets.size() && offsets[at + 1] == offset)
            ++at;
        else if (at >= offsets.size() || offsets[at] != offset)
            at = static_cast<std::size_t>(std::lower_bound(offsets.begin(), offsets.end(), offset) - offsets.begin());
        return static_cast<int>(textLeft + xs[at]);
    };
    LineGraphics graphics(&g);
    const Color withoutFocus = EditorGlobals::DarkerColor(BackColor(), 30);
    for (const CharSelection* range : walk) {
        if (!range->IsLineIndexInRange(i))
            continue;
        const int S = range->StartLine;
        const int E = range->EndLine;
        const int top = row.top;
        const int h = row.lineHeight;
        // A range within the row that lies wholly beside the picture draws nothing: most words of
        // a long row on a background do.
        if (S == i && E == i) {
            const auto [left, right] = std::minmax({xOf(range->Offset()), xOf(range->EndOffset())});
            if (right <= 0 || left >= row.width)
                continue;
        }
        graphics.setColor(hasFocus || !range->LosesFocus ? range->SelectionColor : withoutFocus);
        if (S < i && i < E) {
            graphics.fillRect(W, top, row.width - row.line->VisualIndent(IndentVisually()), h);
        } else if (i == S && E != S) {
            const int x1 = xOf(range->Offset());
            if (range->Rounded)
                graphics.fillRoundRect(x1, top, row.width - x1 + roundedRangeOverhang, h, rangeCornerSize);
            else
                graphics.fillRect(x1, top, row.width - x1, h);
        } else if (i == E && E != S) {
            const int x2 = xOf(range->EndOffset());
            if (range->Rounded)
                graphics.fillRoundRect(W - roundedRangeOverhang, top, x2 - W + roundedRangeOverhang, h, rangeCornerSize);
            else
                graphics.fillRect(W, top, x2 - W, h);
        } else {
            const int x1 = xOf(range->Offset());
            const int x2 = xOf(range->EndOffset());
            if (range->Rounded)
                graphics.fillRoundRect(x1, top, x2 - x1, h, rangeCornerSize);
            else
                graphics.fillRect(x1, top, x2 - x1, h);
        }
    }
}

void CodeEditor::paintOverlays(QPainter& g, int gutterWidth, const std::optional<WindowCaret>& windowCaret)
{
    if (blockBeginPosX >= 0) {
        PaintHighlightedBlock(g);
        blockBeginPosX = -1;
        blockBeginPosY = -1;
    }
    if (DisplayRightMarginMarker() && RightMarginAtPixel() > 0) {
        const int x = RightMarginAtPixel() - ScrollPositionX() + LeftMarginOffset() + gutterWidth;
        g.drawImage(QRect(x, 0, 1, g.device()->height()), RightMarginLineImage(), QRect(0, 0, 1, 1));
    }
    if (windowCaret && windowCaret->alone && !CaretState) {
        // The blink takes the caret out: what it covered comes back, and the phase flips as
        // PaintCaret flips it.
        mCaretPicture.putBack(g);
        CaretState = true;
    } else {
        // What the caret will cover, as this paint drew it, for the blinks to come.
        if (windowCaret && !windowCaret->alone) {
            if (windowCaret->place)
                mCaretPicture.take(g, *windowCaret->place);
            else
                mCaretPicture.forget();
        }
        // During a text drag, from here or from another control, the caret marks the drop point.
        PaintCaret(DragSource ? DragTextPos : CaretPos(), g, gutterWidth);
    }
    raiseEvent(events.PaintOver, g, gutterWidth);
    if (MouseOverBlock)
        paintBlockOutline(g, gutterWidth);
}

void CodeEditor::PaintHighlightedBlock(QPainter& g)
{
    if (!HighlightMatchingBrackets)
        return;
    const LineGraphics graphics(&g);
    const double h = graphics.textHeight();
    const int left = LineGraphics::toPixel(blockBeginPosX - 2 - graphics.textWidth(U"(") / 2);
    const int top = LineGraphics::toPixel(blockBeginPosY - h - 1);
    const int size = LineGraphics::toPixel(h + 4);
    // A 2-pixel pen drawn inside the box, as the oval's frame lies within its bounds.
    g.setPen(QPen(toQColor(bracketOvalColor), 2));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRectF(left + 1, top + 1, size - 2, size - 2));
    g.setPen(QPen(toQColor(bracketOvalColor), 1));
}

void CodeEditor::paintBlockOutline(QPainter& g, int gutterWidth)
{
    const BlockOutline& block = *MouseOverBlock;
    QImage veil(width() - gutterWidth, height(), QImage::Format_ARGB32_Premultiplied);
    if (veil.isNull())
        return;
    veil.fill(blackThroughMask(veilMaskGrey));
    {
        QPainter mask(&veil);
        mask.setRenderHint(QPainter::Antialiasing, false);
        mask.setCompositionMode(QPainter::CompositionMode_Source);
        const double radius = blockOutlineCornerSize / 2.0;
        mask.setPen(Qt::NoPen);
        mask.setBrush(Qt::transparent);
        mask.drawRoundedRect(QRect(block.x + 1, block.y + 1, block.w - 2, block.h - 2), radius, radius);
        // The frame's 2-pixel pen lies inside the rectangle.
        mask.setPen(QPen(blackThroughMask(veilFrameMaskGrey), 2));
        mask.setBrush(Qt::NoBrush);
        mask.drawRoundedRect(QRectF(block.x + 1, block.y + 1, block.w - 2, block.h - 2), radius, radius);
    }
    g.drawImage(gutterWidth, 0, veil);
}
