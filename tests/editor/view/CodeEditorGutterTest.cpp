/*
 * Checks the gutter and the block outline by painting the control into an image and reading single
 * pixels at positions computed from the font height, row height and gutter width. Each test loads
 * text, sets marks, folds or icons, and only then grabs, because the image shows the state at that
 * moment. The pictures are shared by all controls, so the test that takes their folder away must
 * also make the cache forget them, before and after. The outline tests further down read the
 * stored rectangle and count repaints, and use pixels only for the veil.
 */
#include "HighlightFixture.h"

#include "editor/view/GutterPictures.h"
#include "platform/PixelFont.h"
#include "platform/Resources.h"

#include <QFontMetricsF>
#include <QTemporaryDir>

namespace {
class CodeEditorGutterTest : public ViewFixture {
protected:
    // A one-colour square lets a test find a picture's edges: the first and last column can be
    // probed without knowing any artwork.
    static QImage solid(int size, Color colour)
    {
        QImage picture(size, size, QImage::Format_ARGB32);
        picture.fill(toQColor(colour));
        return picture;
    }
    // The unrounded height, unlike TextHeight(), which is the truncated height plus one. Pictures
    // are centred with the fraction still in, so using the row height here could move a probe by a
    // pixel.
    double fontHeight() const { return QFontMetricsF(PixelFont::make(QStringLiteral("DejaVu Sans Mono"), 14)).height(); }
};

// The pictures' own top-left pixels, as the resources draw them.
constexpr Color FoldFrame = 0x787878;
constexpr Color BookmarkBlue = 0x3366CC;
} // namespace

TEST_F(CodeEditorGutterTest, FoldMarksStandAtTheRightOfTheGutterInTheirRows)
{
    load(U"{\na\n}\n{\nb\n}\nafter");
    editor->setEnableLineFoldings(true);
    BlockMarks marks;
    marks.apply(*editor);
    editor->private_lines()->toggleLineFolding(3);
    const QImage image = grab();
    const int w = editor->GutterWidth();
    const int h = editor->TextHeight();
    const QImage& start = CodeEditor::BlockStartImage();
    ASSERT_FALSE(start.isNull());
    EXPECT_EQ(editor->FoldingOffset(), start.width() + 2);
    // Mirrors the vertical placement of a mark: centred in a row of height h, shifted by the
    // difference between font height and row height, and truncated only at the end. Truncating the
    // terms one by one could give another pixel row.
    const auto markTop = [&](int row, const QImage& mark) {
        return static_cast<int>(rowTop(row) + fontHeight() - h + (h - mark.height()) / 2.0 + 1);
    };
    // The mark's left column: two free pixels remain at the gutter's right edge, the same two that
    // FoldingOffset() adds to the picture's width. The probe at left - 1 then has to hit plain
    // background.
    const int left = w - start.width() - 2;
    EXPECT_EQ(at(image, left, markTop(0, start)), FoldFrame) << "block start";
    EXPECT_EQ(at(image, left, markTop(3, CodeEditor::BlockFoldedImage())), FoldFrame) << "folded start";
    EXPECT_NE(at(image, left, markTop(1, start)), FoldFrame) << "inside a block: no mark";
    EXPECT_EQ(at(image, left - 1, markTop(0, start)), 0xF8F8F8u);
    // The folded block's lines get no rows: "after" follows the folded start.
    EXPECT_EQ(editor->CharPosAtXY(w + 5, rowTop(4) + 1), editor->CharPosAtLineNum(6));
}

// Nine lines need one digit and ten need two, so a single inserted line end crosses the boundary
// and its undo crosses back. Folding is enabled before the first measurement, so that nine and ten
// are taken under the same settings.
TEST_F(CodeEditorGutterTest, TheGutterFollowsTheDigitsOfTheLineCountThroughEditsAndTheirUndo)
{
    // The width is kept between measurements: a change of the count must still be measured, and
    // lines shown or hidden, which announce a change of the count too, keep it.
    load(numberedLines(9));
    editor->setEnableLineFoldings(true);
    const int nine = editor->LineNumOffset();
    editor->Insert(0, U"\n");
    ASSERT_EQ(editor->LineCount(), 10);
    const int ten = editor->LineNumOffset();
    EXPECT_GT(ten, nine);
    editor->Undo();
    ASSERT_EQ(editor->LineCount(), 9);
    EXPECT_EQ(editor->LineNumOffset(), nine);
}

TEST_F(CodeEditorGutterTest, ABookmarkStandsLeftAndAnIconTakesTheNumbersPlace)
{
    load(numberedLines(4));
    editor->AddBookmark(1);
    editor->AddBookmark(2);
    editor->setLineIcon(1, solid(6, 0xCC0000));
    editor->AddBookmark(40); // beyond the text: never drawn, never an error
    const Color owners = 0x00CC00;
    editor->events.UseBookmarkIconForLine = [&](CodeEditor&, int lineIndex) {
        return lineIndex == 2 ? solid(5, owners) : QImage();
    };
    const QImage image = grab();
    const int w = editor->GutterWidth();
    const auto pictureTop = [&](int row, int height) {
        return static_cast<int>(rowTop(row) + (fontHeight() - height) / 2);
    };
    const int bookmarkTop = pictureTop(1, CodeEditor::BookmarkImage().height());
    EXPECT_EQ(at(image, 0, bookmarkTop + 1), BookmarkBlue);
    EXPECT_EQ(at(image, 0, pictureTop(2, 5)), owners);
    // The 6 pixel icon ends two pixels before the gutter's edge, so it covers columns w - 8 to w -
    // 3. This line and the next probe its first and last column, which pins both its place and its
    // width.
    EXPECT_EQ(at(image, w - 6 - 2, pictureTop(1, 6)), 0xCC0000u);
    EXPECT_EQ(at(image, w - 2 - 1, pictureTop(1, 6)), 0xCC0000u);
    // The row with an icon shows no number: nothing of the number colour in its cell.
    for (int x = 8; x < w - 8; ++x)
        for (int y = rowTop(1); y < rowTop(2); ++y)
            ASSERT_NE(at(image, x, y), Numbers) << x << "," << y;
}

TEST_F(CodeEditorGutterTest, MissingPicturesDrawNothingAndTheFoldColumnKeepsAWidth)
{
    QTemporaryDir empty;
    // The order matters: the override comes first, then the cache is dropped, so the next request
    // for a picture looks in the empty folder. Without the second call, pictures loaded earlier
    // would still be served.
    Resources::setFolderOverride(empty.path());
    ViewEditor::forgetSharedPictures();
    load(U"{\na\n}");
    editor->setEnableLineFoldings(true);
    BlockMarks marks;
    marks.apply(*editor);
    editor->AddBookmark(0);
    EXPECT_TRUE(CodeEditor::BlockStartImage().isNull());
    EXPECT_TRUE(CodeEditor::BookmarkImage().isNull());
    // A null picture has width 0, and 0 + 2 would give exactly 2. Anything above that shows that a
    // substitute width is used for the fold column.
    EXPECT_GT(editor->FoldingOffset(), 2);
    const int w = editor->GutterWidth();
    EXPECT_NO_THROW(grab());
    EXPECT_NO_THROW(editor->private_lines()->toggleLineFolding(0));
    EXPECT_NO_THROW(grab());
    EXPECT_EQ(editor->GutterWidth(), w);

    // The pictures come back once the folder does.
    Resources::setFolderOverride(QString());
    // No cache reset stands between restoring the folder and this check, so a failed load must not
    // be remembered as the final answer. The reset that follows makes later tests start from a
    // fresh load.
    EXPECT_FALSE(CodeEditor::BlockStartImage().isNull());
    ViewEditor::forgetSharedPictures();
}

TEST_F(CodeEditorGutterTest, PicturesAreSharedAndTheMarginLineIsRedAtAThird)
{
    const QImage& first = CodeEditor::BlockStartImage();
    // A second control is created while the reference is held. The same address and the same
    // cacheKey() afterwards mean that it neither reloaded nor altered the shared image.
    ViewEditor other;
    EXPECT_EQ(&first, &CodeEditor::BlockStartImage());
    EXPECT_EQ(first.cacheKey(), CodeEditor::BlockStartImage().cacheKey());
    EXPECT_EQ(GutterPictures::blockStartMarker().width(), 2 * first.width()) << "picture left, mask right";

    const QImage& margin = CodeEditor::RightMarginLineImage();
    ASSERT_EQ(margin.size(), QSize(1, 1));
    const QColor pixel = margin.pixelColor(0, 0);
    EXPECT_EQ(pixel.red(), 255);
    // 0x55 is 85, a third of 255.
    EXPECT_EQ(pixel.alpha(), 0x55);
}

// ---------------------------------------------------------------- the block outline under the mouse

namespace {
class BlockOutlineTest : public HighlightFixture {
protected:
    void SetUp() override
    {
        HighlightFixture::SetUp();
        editor->setEnableLineFoldings(true);
        loadHighlighted(lines({U"top", U"{", U"  a", U"  {", U"    b", U"  }", U"}", U"tail", U"{", U"open"}));
        grab();
    }
    int row() { return editor->TextHeight(); }
};
} // namespace

TEST_F(BlockOutlineTest, OutlinesTheRowsOfTheBlockTwoPixelsAboveAndBelowAndRepaintsOnlyForNewRows)
{
    PaintCounter paints(*editor);
    editor->CreateMouseOverBlockHighlight(2);
    ASSERT_TRUE(editor->MouseOverBlock);
    const CodeEditor::BlockOutline outline = *editor->MouseOverBlock;
    EXPECT_EQ(outline.startLine, 1);
    // Unlike a mouse position, x does not include the gutter, and the width below leaves the
    // gutter out as well.
    EXPECT_EQ(outline.x, editor->LeftMarginOffset() - 3);
    EXPECT_EQ(outline.y, rowTop(1) - 2);
    // Six rows plus two pixels above and two below. The nested block further down follows the same
    // rule with three rows.
    EXPECT_EQ(outline.h, 6 * row() + 4) << "rows 1 to 6";
    EXPECT_EQ(outline.w, Width - editor->GutterWidth() - editor->LeftMarginOffset());
    // settle() gives the running total since the counter was made, so a second 1 later means no
    // new paint and a 2 means one more.
    EXPECT_EQ(paints.settle(), 1);

    // Further down the same block: the same rows, no repaint.
    editor->CreateMouseOverBlockHighlight(6);
    editor->CreateMouseOverBlockHighlight(1);
    EXPECT_EQ(paints.settle(), 1);

    // The nested block replaces it.
    editor->CreateMouseOverBlockHighlight(4);
    EXPECT_EQ(editor->MouseOverBlock->startLine, 3);
    EXPECT_EQ(editor->MouseOverBlock->y, rowTop(3) - 2);
    EXPECT_EQ(editor->MouseOverBlock->h, 3 * row() + 4);
    EXPECT_EQ(paints.settle(), 2);
}

TEST_F(BlockOutlineTest, LinesOutsideAnyBlockABlockWithoutEndAndMissingLinesLeaveTheOutline)
{
    editor->CreateMouseOverBlockHighlight(8);
    EXPECT_FALSE(editor->MouseOverBlock) << "a block whose end is not found";
    editor->CreateMouseOverBlockHighlight(2);
    ASSERT_TRUE(editor->MouseOverBlock);
    const int y = editor->MouseOverBlock->y;
    for (const int line : {0, 7, 9, 10, 500}) {
        editor->CreateMouseOverBlockHighlight(line);
        ASSERT_TRUE(editor->MouseOverBlock);
        EXPECT_EQ(editor->MouseOverBlock->y, y) << line;
    }
}

TEST_F(BlockOutlineTest, TheBlocksRowsStayClearWhileTheRestOfTheTextIsVeiled)
{
    editor->CreateMouseOverBlockHighlight(4);
    const QImage image = grab();
    // Halfway across the text area, well past the end of these short lines, so the pixel shows
    // background and not part of a letter.
    const int x = editor->GutterWidth() + Width / 2;
    EXPECT_EQ(at(image, x, rowTop(4) + row() / 2), Back) << "inside the nested block";
    EXPECT_EQ(at(image, x, rowTop(1) + row() / 2), 0xAAAAAAu) << "the enclosing block is veiled";
    EXPECT_EQ(at(image, x, rowTop(8) + row() / 2), 0xAAAAAAu);
    EXPECT_EQ(at(image, 1, rowTop(8) + row() / 2), Gutter) << "the gutter is not veiled";
}
