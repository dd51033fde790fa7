// The gutter: its width, its shared pictures, its background and the cell of each row (line
// number, bookmark, icon, dirty mark, fold mark). The paint calls the background once before the
// rows and the cell after each row's text. A picture that cannot be read draws nothing; the
// fold-mark column then keeps a width of its own. Last, the outline of the block under the pointer
// over the fold-mark column, which the paint draws over everything.
#include "editor/view/CodeEditor.h"

#include "editor/view/GutterPictures.h"
#include "platform/MaskedPicture.h"
#include "platform/PixelFont.h"
#include "textmodel/EditorGlobals.h"
#include "textmodel/LineGraphics.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QPainter>
#include <string>

namespace {
// The width the fold-mark column takes from a block-start picture that cannot be read.
constexpr int fallbackFoldMarkWidth = 9;
// Space around the widest line number.
constexpr int lineNumberPadding = 10;
// The fold-mark column is this much wider than its picture.
constexpr int foldMarkPadding = 2;

const QImage& masked(QImage& stored, const QImage& source)
{
    if (stored.isNull())
        stored = EditorGlobals::loadMaskedPicture(source);
    return stored;
}

int foldMarkPictureWidth()
{
    const QImage& picture = CodeEditor::BlockStartImage();
    return picture.isNull() ? fallbackFoldMarkWidth : picture.width();
}

void fill(QPainter& g, double x, double y, double width, double height, Color colour)
{
    g.fillRect(LineGraphics::toPixel(x), LineGraphics::toPixel(y), LineGraphics::toPixel(width),
               LineGraphics::toPixel(height), toQColor(colour));
}

void drawPicture(QPainter& g, const QImage& picture, double x, double y)
{
    if (!picture.isNull())
        g.drawImage(LineGraphics::toPixel(x), LineGraphics::toPixel(y), picture);
}
} // namespace

// --- shared pictures

const QImage& CodeEditor::BookmarkImage()
{
    return masked(mBookmarkimage, GutterPictures::bookmarksimg());
}

const QImage& CodeEditor::BlockStartImage()
{
    return masked(mBlockstartimage, GutterPictures::blockStartMarker());
}

const QImage& CodeEditor::BlockEndImage()
{
    return masked(mBlockendimage, GutterPictures::blockEndMarker());
}

const QImage& CodeEditor::BlockFoldedImage()
{
    return masked(mBlockfoldedimage, GutterPictures::blockFoldedMarker());
}

const QImage& CodeEditor::RightMarginLineImage()
{
    if (mRightmarginlineimage.isNull()) {
        // Red, about two thirds transparent.
        QImage picture(1, 1, QImage::Format_RGB32);
        picture.fill(toQColor(0xFF0000));
        QImage mask(1, 1, QImage::Format_RGB32);
        mask.fill(toQColor(0xAAAAAA));
        mRightmarginlineimage = MaskedPicture::compose(picture, mask);
    }
    return mRightmarginlineimage;
}

void CodeEditor::forgetSharedPictures()
{
    GutterPictures::forget();
    for (QImage* picture : {&mBookmarkimage, &mBlockstartimage, &mBlockendimage, &mBlockfoldedimage})
        *picture = QImage();
}

// --- geometry

int CodeEditor::LineNumOffset()
{
    if (!DisplayLineNumbers())
        return 0;
    // Lines shown or hidden announce a change of the line count too: under folds every hit that
    // Replace All reveals did, and the width was measured again for each.
    const int count = lines()->Count();
    if (mlineNumOffset == 0 || count != mLineNumOffsetCount) {
        mLineNumOffsetCount = count;
        QPainter& g = tmpPicture();
        QFont numbers = PixelFont::make(LineNumbersTextFont(), LineNumbersTextSize());
        numbers.setBold(true);
        g.setFont(numbers);
        const std::string digits = std::to_string(count);
        mlineNumOffset = LineGraphics::toPixel(
            LineGraphics(&g).textWidth(std::u32string(digits.begin(), digits.end())) + lineNumberPadding);
        if (EnableLineFoldings())
            mlineNumOffset += foldMarkPictureWidth() + foldMarkPadding;
    }
    return mlineNumOffset;
}

int CodeEditor::FoldingOffset()
{
    return EnableLineFoldings() ? foldMarkPictureWidth() + foldMarkPadding : 0;
}

// --- painting

void CodeEditor::prepareGutterFonts(QPainter& g, PaintRow& row)
{
    // Taken from the painter after setFont, so that they draw exactly as the painter's font would.
    const QFont text = g.font();
    QFont numbers = PixelFont::make(LineNumbersTextFont(), LineNumbersTextSize());
    g.setFont(numbers);
    row.numberFont = g.font();
    row.numberAscent = LineGraphics(&g).textAscent();
    numbers.setBold(true);
    g.setFont(numbers);
    row.caretNumberFont = g.font();
    row.caretNumberAscent = LineGraphics(&g).textAscent();
    g.setFont(text);
}

void CodeEditor::paintGutterBackground(QPainter& g)
{
    const int W = LineNumOffset();
    const int F = FoldingOffset();
    const int h = g.device()->height();
    fill(g, W - F, 0, F, h, EditorGlobals::LighterColor(GutterBackgroundColor(), 10));
    fill(g, 0, 0, W - F, h, GutterBackgroundColor());
    fill(g, W - 1, 0, 1, h, GutterSeparationLineColor());
}

void CodeEditor::paintGutterCell(QPainter& g, const PaintRow& row)
{
    const int W = row.gutterWidth;
    const int F = FoldingOffset();
    TextLine& line = *row.line;
    const double rowTop = row.y - row.fontHeight;

    if (EnableLineFoldings())
        fill(g, W - F - 1, row.top, F, row.lineHeight, EditorGlobals::LighterColor(GutterBackgroundColor(), 10));

    const bool caretRow = row.index == CaretLine();
    fill(g, 0, row.top, W - 1 - F, row.lineHeight,
         caretRow ? EditorGlobals::DarkerColor(GutterBackgroundColor(), 20) : GutterBackgroundColor());

    if (DisplayDirtyLines() && line.isDirty)
        fill(g, W - 4, row.top, 3, row.lineHeight, DirtyLinesColor());

    if (BookmarkTable().count(row.index) != 0) {
        QImage picture = raiseEvent(events.UseBookmarkIconForLine, row.index);
        if (picture.isNull())
            picture = BookmarkImage();
        drawPicture(g, picture, 0, rowTop + (row.fontHeight - picture.height()) / 2);
    }

    const QImage icon = line.icon();
    if (!icon.isNull()) {
        drawPicture(g, icon, W - icon.width() - 2 - F, rowTop + (row.fontHeight - icon.height()) / 2);
    } else {
        // Drawn in the number font without making it the painter's: the text's stays for the next row.
        const QFont& numbers = caretRow ? row.caretNumberFont : row.numberFont;
        const double ascent = caretRow ? row.caretNumberAscent : row.numberAscent;
        LineGraphics graphics(&g);
        graphics.setColor(LineNumbersColor());
        const QString number = QString::number(row.index + 1);
        const double x = (W - 2) - graphics.textWidth(number, numbers) - F;
        graphics.drawText(x, row.y - (row.lineHeight - ascent) / 2, number, numbers);
    }

    if (EnableLineFoldings()) {
        const QImage* mark = nullptr;
        if (line.isBlockStart())
            mark = line.folded ? &BlockFoldedImage() : &BlockStartImage();
        else if (line.isBlockEnd())
            mark = &BlockEndImage();
        if (mark)
            drawPicture(g, *mark, W - mark->width() - 2,
                        row.y - row.lineHeight + (row.lineHeight - mark->height()) / 2.0 + 1);
    }
}

// --- block outline under the mouse

namespace {
// Around the block's rows: the outline starts this far above the first row and ends as far below
// the last one.
constexpr int outlineMarginY = 2;
// Its left edge lies this far left of the text's unscrolled left margin.
constexpr int outlineMarginX = 3;
} // namespace

void CodeEditor::CreateMouseOverBlockHighlight(int lineIndex)
{
    // The block's end may lie anywhere below: the pass must be through.
    indentUpTo(LineCount() - 1);
    const std::shared_ptr<LineManager> table = lines();
    const LineManager::LinePtr line = table->getLine(lineIndex);
    if (!line)
        return;
    // A line of no block, or a block without an end, leaves a shown outline as it is.
    const int start = line->isBlockStart() ? lineIndex : OpeningBlockLineForLine(lineIndex);
    if (start < 0)
        return;
    const LineManager::LinePtr first = table->getLine(start);
    if (!first)
        return;
    int x = 0;
    int yStart = 0;
    XYAtCharPos(first->Offset(), start, x, yStart);
    const int end = table->nextBlockEndLine(start, false);
    if (end < 0)
        return;
    const LineManager::LinePtr last = table->getLine(end);
    if (!last)
        return;
    int yEnd = 0;
    XYAtCharPos(last->Offset(), end, x, yEnd);

    const int top = yStart - TextHeight() - outlineMarginY;
    const int height = (yEnd - yStart) + TextHeight() + 2 * outlineMarginY;
    // The same rows outlined already: no repaint.
    if (MouseOverBlock && MouseOverBlock->y == top && MouseOverBlock->h == height)
        return;
    MouseOverBlock = BlockOutline{LeftMarginOffset() - outlineMarginX, top,
                                  width() - GutterWidth() - LeftMarginOffset(), height, start};
    Redraw(false);
}
