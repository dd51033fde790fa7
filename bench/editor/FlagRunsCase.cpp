/*
 * Sets long runs of flags against lines of as many plain characters, for double clicks and for key
 * presses, each timed together with a paint. Every measurement opens its own editor on a
 * three-line file, puts the caret on the long middle line, paints once untimed and returns a
 * median. The clicks depend on a hand-moved clock and a fixed double-click time, which the
 * benchmark installs before the first measurement and takes back after the last.
 */
#include "FlagRunsCase.h"

#include "HighlightingCase.h"
#include "bench/Figures.h"

#include "editor/view/CodeEditor.h"
#include "platform/DoubleClickTime.h"
#include "platform/Ticks.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A flag is two characters, so the flag counts are half of the plain ones: 200,000 flags match
// 400,000 pluses, and 1,000,000 flags match 2,000,000 letters. The printed labels repeat these
// numbers.
constexpr int doubleClickFlags = 200000;
constexpr int doubleClickPluses = 400000;
constexpr int keyFlags = 1000000;
constexpr int keyLetters = 2000000;
constexpr int doubleClicks = 5;
constexpr int keysAtEnd = 40;

const std::u32string flag = U"\U0001F1E9\U0001F1EA";

std::u32string flags(int count)
{
    std::u32string line;
    line.reserve(flag.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        line += flag;
    return line;
}

// The file the cases open: the line between two short ones.
std::u32string fileAround(const std::u32string& line)
{
    return U"x = 1\n" + line + U"\ny = 2";
}

// The painter is local so that it ends with each call and leaves the target free for the next one.
void paint(CodeEditor& editor, QImage& target)
{
    QPainter g(&target);
    editor.Event_Paint(g);
}

void sendMouse(CodeEditor& editor, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(editor.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&editor, &event);
}

// The clock the clicks are counted by, moved on by hand: two clicks of a round are a double click,
// and a round is never the third click of the one before.
std::int64_t ticks = 0;

// The median of double clicks on the middle of the line, each with its paint, in ms.
double doubleClickInTheMiddle(const std::u32string& line)
{
    CodeEditor editor;
    showAsUsual(editor);
    editor.setText(fileAround(line));
    QImage target(editor.size(), QImage::Format_ARGB32_Premultiplied);
    const int middle = editor.CharPosAtLineNum(1) + static_cast<int>(line.size()) / 2;
    // The caret put there scrolls it into view.
    editor.setSelStart(middle);
    paint(editor, target);
    int x = 0;
    int y = 0;
    editor.XYAtCharPos(middle, x, y);
    // Worked out once, so each round clicks the same point; this relies on the view staying where
    // the first paint left it.
    const QPoint at(x, y - editor.TextHeight() / 2);
    std::vector<double> times;
    int selected = 0;
    for (int round = 0; round < doubleClicks; ++round) {
        // Both presses of a round read the same tick, well within the double-click time of 30,
        // while 1,000 ticks separate one round from the next.
        ticks += 1000;
        const Clock::time_point start = Clock::now();
        // Qt delivers the second press of a double click as its own event type, so the sequence is
        // press, release, double click, release.
        for (const QEvent::Type press : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
            sendMouse(editor, press, at, Qt::LeftButton, Qt::LeftButton);
            sendMouse(editor, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        }
        paint(editor, target);
        times.push_back(millisecondsSince(start));
        // Only the last round's selection is printed, as a check on what the double click took.
        selected = editor.SelLength();
    }
    std::printf("  selected: %d characters\n", selected);
    return percentile(times, 0.5);
}

// The median of keys k, each with its paint, from the end of the line, in ms.
double keysAtTheEnd(const std::u32string& line, Qt::Key k)
{
    CodeEditor editor;
    showAsUsual(editor);
    editor.setText(fileAround(line));
    QImage target(editor.size(), QImage::Format_ARGB32_Premultiplied);
    // The position just before the line break, so a typed letter extends the long line and Left
    // steps back into it.
    const int end = editor.CharPosAtLineNum(1) + static_cast<int>(line.size());
    editor.setSelStart(end);
    paint(editor, target);
    std::vector<double> times;
    // The rounds build on each other: Left starts one step further back each time, and a typed
    // letter makes the line one longer, 40 in all, which is negligible beside its length.
    for (int i = 0; i < keysAtEnd; ++i) {
        const Clock::time_point start = Clock::now();
        QTest::keyClick(&editor, k);
        paint(editor, target);
        times.push_back(millisecondsSince(start));
    }
    return percentile(times, 0.5);
}

// Gives the difference beside the ratio, since a large ratio of tiny times may mean little: 6 ms
// against 4 ms prints 1.5 and 2 ms.
void compare(const char* what, double flagsTime, double otherTime)
{
    figure(what, flagsTime, "ms");
    figure("  ratio to the other line", flagsTime / otherTime, "x");
    figure("  more than the other line", flagsTime - otherTime, "ms");
}

} // namespace

void benchmarkFlagRuns()
{
    // Must precede the first click. The lambda needs no capture because ticks has static storage,
    // and its value runs on across both double-click measurements.
    Ticks::setSource([] { return ticks; });
    DoubleClickTime::setSource([] { return 30; });

    const double pluses = doubleClickInTheMiddle(std::u32string(doubleClickPluses, U'+'));
    figure("double click in the middle of 400,000 '+'", pluses, "ms");
    compare("double click in the middle of 200,000 flags", doubleClickInTheMiddle(flags(doubleClickFlags)), pluses);

    // Both texts are built once, outside the timing, and serve the Left and the typing runs alike.
    const std::u32string letters(keyLetters, U'x');
    const std::u32string manyFlags = flags(keyFlags);
    const double left = keysAtTheEnd(letters, Qt::Key_Left);
    figure("Left and paint at the end of 2,000,000 'x'", left, "ms");
    compare("Left and paint at the end of 1,000,000 flags", keysAtTheEnd(manyFlags, Qt::Key_Left), left);
    const double typed = keysAtTheEnd(letters, Qt::Key_A);
    figure("a letter typed and paint at the end of 2,000,000 'x'", typed, "ms");
    compare("a letter typed and paint at the end of 1,000,000 flags", keysAtTheEnd(manyFlags, Qt::Key_A), typed);

    // The sources are shared by the whole process, so later cases would otherwise go on with a
    // clock that stands still.
    DoubleClickTime::setSource(nullptr);
    Ticks::resetSource();
}
