// Mouse drags: extending the selection by whole lines from the gutter or by characters from the
// text, scrolling while the mouse is beyond an edge, and dragging the selected text out with a
// picture of it under the mouse. Also the focus given up on request.
#include "editor/view/CodeEditor.h"

#include "platform/DrawableText.h"
#include "platform/TextConvert.h"
#include "platform/TextDrag.h"
#include "platform/Ticks.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QDrag>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>
#include <algorithm>
#include <memory>

namespace {
// The vertical automatic scroll steps at most once per this many ticks.
constexpr int autoScrollTicks = 5;
// The drag picture shows at most this many characters of the selection.
constexpr std::size_t dragPictureCharacters = 200;
} // namespace

void CodeEditor::HandleDragOnGutter(int x, int y)
{
    const int pos = CharPosAtXY(x, y);
    if (selectedLine >= 0 && x < LineNumOffset()) {
        // Whole lines between the one pressed and the one under the mouse, without the last
        // line's delimiter.
        const std::shared_ptr<LineManager> table = lines();
        const int lineUnder = table->getLineNumberForOffset(pos, 0);
        const LineManager::LinePtr first = table->getLine(std::min(selectedLine, lineUnder));
        const LineManager::LinePtr last = table->getLine(std::max(selectedLine, lineUnder));
        if (first && last)
            changeSelection(first->Offset(), last->textEnd() - first->Offset(), false);
        return;
    }
    extendSelectionTo(pos);
}

void CodeEditor::HandleVerticalMouseDrag(int, int y)
{
    const int h = height();
    if (y >= 0 && y <= h)
        return;
    // One row per whole row height beyond the edge; within one row of it, none.
    const int beyond = y < 0 ? y : y - h;
    const int rows = beyond / TextHeight();
    const int now = static_cast<int>(Ticks::now());
    if (now > lastDragTicks + autoScrollTicks) {
        changeScrollValues(ScrollPositionX(), ScrollPosition() + rows);
        lastDragTicks = now;
    }
}

void CodeEditor::HandleHorizontalMouseDrag(int x, int)
{
    if (x < LineNumOffset())
        changeScrollValues(ScrollPositionX() + x - LineNumOffset(), ScrollPosition());
    else if (x > width())
        changeScrollValues(ScrollPositionX() + x - width(), ScrollPosition());
}

void CodeEditor::HandleTextDrag(int, int)
{
    DragTextSelection = DataRange(SelStart(), SelLength());
    const QImage picture = SelectedTextDragImage();
    // Qt may schedule the drag's deletion when it ends; deleting it first cancels that.
    auto drag = std::make_unique<QDrag>(this);
    auto data = std::make_unique<QMimeData>();
    data->setText(TextConvert::toQString(SelText()));
    drag->setMimeData(data.release());
    drag->setPixmap(QPixmap::fromImage(picture));
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    DragSource = this;
    const QPointer<CodeEditor> alive(this);
    TextDrag::exec(*drag);
    if (!alive) {
        // The control went, and its drag with it, while the drag ran.
        static_cast<void>(drag.release());
        return;
    }
    // Qt sends the press no release after a drag: what the release would end ends here, or the
    // drag stays under way and every control paints a drop point in place of its caret.
    mousePressTaken = false;
    Dragging = false;
    DragTextOnDrag = false;
    clearTextDrag();
}

void CodeEditor::clearTextDrag()
{
    DragSource = nullptr;
    DragTextSelection.reset();
    InvalidateAllLines();
    Redraw(false);
}

QImage CodeEditor::SelectedTextDragImage()
{
    const std::u32string selected = SelText();
    std::u32string shown = selected.substr(0, dragPictureCharacters) + U" ";
    if (selected.size() > dragPictureCharacters)
        shown += U"...";
    // Drawn and measured as the view draws the lines it comes from; a line break starts a row.
    QString text = DrawableText::of(TextConvert::toQString(shown));
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QChar::LineSeparator);

    const QFont font = tmpPicture().font();
    const QFontMetrics metrics(font);
    const int w = std::max(std::min(metrics.horizontalAdvance(text + QLatin1Char(' ')), width()), 1);
    // Wrapped at words, each row as tall as the view's and its baseline where the view's lies: a
    // character from a fallback font (among them the mark and override that keep right-to-left
    // text in stored order) makes Qt's own rows taller.
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const int rowHeight = TextHeight();
    const double ascent = QFontMetricsF(font).ascent();
    int rows = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++rows) {
        line.setLineWidth(w);
        line.setPosition(QPointF(0, rows * rowHeight + ascent - line.ascent()));
    }
    layout.endLayout();
    const int h = std::max(rows * rowHeight, 1);

    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    g.setPen(Qt::black);
    layout.draw(&g, QPointF(0, 0));
    return picture;
}

void CodeEditor::loseFocus()
{
    Event_LostFocus();
}
