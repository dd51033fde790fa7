/*
 * Compares looking up positions and dragging the mouse on three lines of combining characters with
 * the same work on a plain ASCII line. The benchmark builds the texts and hands each to
 * timePoints, which fills a fresh editor, lays points along the first row, walks them once to warm
 * up, then times position lookups and mouse moves over those same points. The ASCII line goes
 * first because the other lines' ratios divide by its costs.
 */
#include "ClusterPointsCase.h"

#include "HighlightingCase.h"
#include "bench/Figures.h"

#include "editor/view/CodeEditor.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int lineLength = 1000000;
constexpr int pointsAlong = 100;
constexpr int rounds = 20;

struct Line {
    const char* name;
    std::u32string text;
};

// A line of length characters: first, then pattern over and over.
std::u32string repeated(std::u32string_view first, std::u32string_view pattern)
{
    // Stops before a pattern would be cut, so the text can end short of lineLength: the
    // two-character flag fills 1,000,000 exactly, the three-character jamo group ends at 999,999.
    std::u32string text(first);
    while (text.size() + pattern.size() <= static_cast<std::size_t>(lineLength))
        text += pattern;
    return text;
}

void sendMouse(CodeEditor& editor, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(editor.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&editor, &event);
}

struct Costs {
    double point = 0; // us per CharPosAtXY
    double move = 0;  // us per drag move
};

// The points spread along what the control shows of the line's head, where its characters are
// shaped; beyond the head a point costs a division whatever the line holds.
Costs timePoints(const std::u32string& text)
{
    CodeEditor editor;
    showAsUsual(editor);
    editor.setText(text);
    TextLine& line = *editor.private_lines()->getLine(0);
    const int left = editor.GutterWidth() + editor.LeftMarginOffset();
    const double head = editor.XposForOffset(line, line.Offset() + std::min(line.Length(), TextLine::longLineHead));
    // Bounded by the head's width and by the room right of the gutter and margin, and at least 1.
    // With a reach of 800 the points stand 8 pixels apart, the last at left + 792.
    const int reach = std::max(1, std::min(static_cast<int>(head), editor.width() - left - 1));
    std::vector<QPoint> points;
    for (int i = 0; i < pointsAlong; ++i)
        points.emplace_back(left + reach * i / pointsAlong, editor.TextHeight() / 2);
    // Once untimed: the head's shaping is made on its first measure.
    for (const QPoint& p : points)
        editor.CharPosAtXY(p.x(), p.y());

    Costs costs;
    Clock::time_point start = Clock::now();
    int sum = 0;
    for (int round = 0; round < rounds; ++round)
        for (const QPoint& p : points)
            sum += editor.CharPosAtXY(p.x(), p.y());
    // Total milliseconds over 2,000 calls become microseconds per call: 4 ms gives 2 us.
    costs.point = millisecondsSince(start) * 1000 / (rounds * pointsAlong);
    // Reading sum gives the timed lookups a used result, so the compiler cannot drop them.
    if (sum == -1)
        std::printf("unreachable\n");

    // The press must come first to make the moves a drag, and stays untimed. Each move names no
    // changed button, only the left one held, as Qt reports a drag.
    sendMouse(editor, QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
    start = Clock::now();
    for (int round = 0; round < rounds; ++round)
        for (const QPoint& p : points)
            sendMouse(editor, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    costs.move = millisecondsSince(start) * 1000 / (rounds * pointsAlong);
    sendMouse(editor, QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
    return costs;
}

} // namespace

void benchmarkClusterPoints()
{
    const Line lines[] = {
        {"a letter and its marks", repeated(U"e", U"\u0301")},
        {"flags", repeated(U"", U"\U0001F1EB\U0001F1F7")},
        {"conjoining jamo", repeated(U"", U"\u1112\u1161\u11AB")},
    };
    const Costs ascii = timePoints(std::u32string(lineLength, U'x'));
    figure("point on an ASCII line", ascii.point, "us");
    figure("drag move on an ASCII line", ascii.move, "us");
    for (const Line& line : lines) {
        const Costs costs = timePoints(line.text);
        const std::string name(line.name);
        figure(("point on a line of " + name).c_str(), costs.point, "us");
        figure("  ratio to ASCII", costs.point / ascii.point, "x");
        figure(("drag move on a line of " + name).c_str(), costs.move, "us");
        figure("  ratio to ASCII", costs.move / ascii.move, "x");
    }
}
