#include "DragCase.h"
#include "bench/Figures.h"

#include "HighlightingCase.h"

#include "editor/view/CodeEditor.h"
#include "platform/Ticks.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SelectedLines = 10000;
// The mouse stays this many rows below the control: each step scrolls as many.
constexpr int RowsBelow = 20;
// The view scrolls at most once per 5 ticks: a step comes this much later than the one before.
constexpr int TicksPerStep = 6;

void sendMouse(CodeEditor& editor, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(editor.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&editor, &event);
}

} // namespace

void benchmarkDragSelection(const std::u32string& program)
{
    CodeEditor editor;
    showAsUsual(editor);
    editor.setText(program);
    QImage target(editor.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter g(&target);

    // The throttle of the automatic scroll is the user's pace, not work: the steps get the ticks
    // that let each of them scroll, however fast they come.
    std::int64_t ticks = Ticks::now();
    Ticks::setSource([&ticks] { return ticks; });

    const int firstLine = editor.LineCount() / 2;
    editor.setScrollPosition(firstLine);
    const int rowHeight = editor.TextHeight();
    const QPoint pressed(editor.GutterWidth() + 20, rowHeight / 2);
    sendMouse(editor, QEvent::MouseButtonPress, pressed, Qt::LeftButton, Qt::LeftButton);
    editor.Event_Paint(g);

    const QPoint below(pressed.x(), editor.height() + RowsBelow * rowHeight + rowHeight / 2);
    std::vector<double> steps;
    int lastLine = firstLine;
    const auto start = Clock::now();
    while (lastLine - firstLine < SelectedLines) {
        ticks += TicksPerStep;
        const auto step = Clock::now();
        sendMouse(editor, QEvent::MouseMove, below, Qt::NoButton, Qt::LeftButton);
        editor.Event_Paint(g);
        steps.push_back(millisecondsSince(step));
        const int reached = editor.LineNumAtCharPos(editor.SelStart() + editor.SelLength());
        if (reached <= lastLine)
            break;
        lastLine = reached;
    }
    const double total = millisecondsSince(start);
    sendMouse(editor, QEvent::MouseButtonRelease, below, Qt::LeftButton, Qt::NoButton);
    Ticks::resetSource();

    std::printf("drag selection: %d lines selected in %zu steps\n", lastLine - firstLine, steps.size());
    std::printf("drag step and paint p50: %.3f ms\n", percentile(steps, 0.50));
    std::printf("drag step and paint p99: %.3f ms\n", percentile(steps, 0.99));
    std::printf("drag step and paint max: %.3f ms\n", *std::max_element(steps.begin(), steps.end()));
    std::printf("drag selection across %d lines: %.3f ms\n", SelectedLines, total);
}
