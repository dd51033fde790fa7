#pragma once

#include "../view/HighlightFixture.h"

#include "platform/DoubleClickTime.h"
#include "platform/TextDrag.h"
#include "platform/Ticks.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <cstdint>
#include <functional>
#include <string>

// The control with the mouse's protected members open to the tests.
class MouseEditor : public ViewEditor {
public:
    using CodeEditor::checkDoubleClick;
    using CodeEditor::checkTripleClick;
    using CodeEditor::cursorIsIbeam;
    using CodeEditor::DragTextOnDrag;
    using CodeEditor::FoldingOffset;
    using CodeEditor::handleDoubleClick;
    using CodeEditor::SelectedTextDragImage;
};

// A shown control that gets its mouse as sent QMouseEvents, with the tick count and the system's
// double-click interval in the test's hand and text drags that never block.
class MouseFixture : public HighlightFixture {
protected:
    MouseFixture()
    {
        auto made = std::make_unique<MouseEditor>();
        mouse = made.get();
        editor = std::move(made);
    }

    void SetUp() override
    {
        HighlightFixture::SetUp();
        log.bindTo(*editor);
        Ticks::setSource([this] { return now; });
        DoubleClickTime::setSource([this] { return interval; });
        TextDrag::setRunner([](QDrag&) { return Qt::IgnoreAction; });
    }

    void TearDown() override
    {
        TextDrag::setRunner(nullptr);
        DoubleClickTime::setSource(nullptr);
        Ticks::resetSource();
        HighlightFixture::TearDown();
    }

    // Loads the text and paints it once, as the user sees it before clicking.
    void load(const std::u32string& text)
    {
        HighlightFixture::load(text);
        editor->grab();
        log.clear();
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), QPointF(editor->mapToGlobal(at)), button, held, modifiers);
        QApplication::sendEvent(editor.get(), &event);
    }
    void press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void drag(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void move(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void click(QPoint at)
    {
        press(at);
        release(at);
    }

    // A point on the left edge of the character at a column, half a row up from the row's bottom.
    QPoint at(int line, int column) { return atOffset(editor->CharPosAtLineNum(line) + column); }
    QPoint atOffset(int offset)
    {
        int x = 0;
        int y = 0;
        editor->XYAtCharPos(offset, x, y);
        return {x + 1, y - editor->TextHeight() / 2};
    }

    // What a drag passing over a control to a point and dropped there sends it; answers whether
    // the control took the drop.
    bool dropAt(QPoint point, const QMimeData& data) { return dropAt(*editor, point, data); }
    static bool dropAt(QWidget& target, QPoint point, const QMimeData& data)
    {
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent over(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &over);
        QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    }

    // Selects a range, presses inside it and drags the mouse away: the control runs the drag
    // through runDrag, which the test may use to drop somewhere.
    void dragSelection(int offset, int length, const std::function<void(QDrag&)>& runDrag)
    {
        editor->changeSelection(offset, length, false);
        TextDrag::setRunner([&](QDrag& drag) {
            ++drags;
            runDrag(drag);
            return Qt::CopyAction;
        });
        const QPoint from = atOffset(offset + length / 2);
        press(from);
        drag(from + QPoint(0, 6));
    }
    // A point in the gutter's line-number part on a line's row.
    QPoint inGutter(int line) { return {2, at(line, 0).y()}; }

    std::string selected() { return EventLog::show(editor->SelText()); }

    MouseEditor* mouse = nullptr;
    EventLog log;
    int drags = 0;
    std::int64_t now = 1000;
    int interval = 30;
};
