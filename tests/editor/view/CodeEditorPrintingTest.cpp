/*
 * Checks the printer that the control builds for a caller's painter by drawing a page into an
 * image and counting the pixels in the control's text colour.
 */
#include "../EditorFixture.h"

#include "editor/view/CodeEditorPrinter.h"
#include "platform/PixelFont.h"

#include <QImage>
#include <QPainter>

// The control hands the printer its own text, lines, colour and plain font.
TEST_F(EditorFixture, TheControlsPrinterDrawsItsTextInItsColourAndPlainFont)
{
    editor->setTextFont(QStringLiteral("Monospace"));
    editor->setTextSize(12);
    editor->setTextColor(0x2040C0);
    load(U"first\nsecond\nthird");

    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // The painter starts bold and italic, so the font comparison can pass only if building the
    // printer replaces the font.
    QFont bold = painter.font();
    bold.setBold(true);
    bold.setItalic(true);
    painter.setFont(bold);

    const std::unique_ptr<CodeEditorPrinter> printer = editor->CodeEditorPrinter(&painter);
    EXPECT_EQ(painter.font(), PixelFont::make(QStringLiteral("Monospace"), 12));
    EXPECT_EQ(printer->DrawBlock(0, 0, 300, 200, nullptr, false, false), 2);
    painter.end();

    int inked = 0;
    // Only pixels of exactly the text colour at full alpha count, so blended glyph edges are left
    // out.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += page.pixel(x, y) == 0xFF2040C0u;
    EXPECT_GT(inked, 20);

    EXPECT_EQ(editor->CodeEditorPrinter(nullptr)->DrawBlock(0, 0, 300, 200, nullptr, false, false), -1);
}
