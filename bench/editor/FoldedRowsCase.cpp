#include "FoldedRowsCase.h"

#include "SettledEditor.h"
#include "bench/Figures.h"

#include "editor/view/CodeEditor.h"
#include "textmodel/LineManager.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int pages = 200;
constexpr int placedLines = 100000;

// The mean of a call over the items, in microseconds.
template <typename Items, typename Call>
double microsecondsPerCall(const Items& items, Call call)
{
    const Clock::time_point start = Clock::now();
    for (const auto& item : items)
        call(item);
    return items.empty() ? 0 : millisecondsSince(start) * 1000 / static_cast<double>(items.size());
}

struct TimedKey {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// The mean of a key pressed once from each of the places, which `prepare` puts the control at
// untimed, in microseconds.
template <typename Prepare>
void figureOfKey(CodeEditor& editor, const TimedKey& key, const std::vector<int>& places, Prepare prepare)
{
    double total = 0;
    for (const int place : places) {
        prepare(place);
        total += microsecondsPerCall(std::vector<int>{0}, [&](int) { QTest::keyClick(&editor, key.key, key.modifiers); });
    }
    figure(key.what, places.empty() ? 0 : total / static_cast<double>(places.size()), "us");
}

} // namespace

void benchmarkFoldedRows(const std::u32string& program, const std::shared_ptr<const HighlightDefinition>& definition)
{
    CodeEditor editor;
    // A short Sub ends the text, without a line break after it: under Fold All no row shows below it.
    openInto(editor, program + U"\nSub Tail()\n  x = 1\n  y = 2\nEnd Sub", definition);
    // A text of more lines than the control folds when it opens gets folding back, as the
    // preferences give it.
    editor.setEnableLineFoldings(true);
    settle(editor);
    editor.FoldAllLines();
    settle(editor);
    const std::shared_ptr<LineManager> table = editor.private_lines();
    const int lineCount = table->Count();
    const int shownRows = lineCount - table->invisibleLines();
    std::printf("folded rows: %d lines, %d shown under Fold All\n", lineCount, shownRows);
    if (shownRows < 2)
        return;

    QImage target(editor.size(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&editor, &target](int) {
        QPainter g(&target);
        editor.Event_Paint(g);
    };
    std::vector<int> pageRows;
    for (int page = 0; page < pages; ++page)
        pageRows.push_back(static_cast<int>(static_cast<long long>(page) * (shownRows - 1) / pages));
    figure("paint of a page scrolled to, folded",
           microsecondsPerCall(pageRows, [&](int row) {
               editor.setScrollPosition(row);
               paint(row);
           }) / 1000,
           "ms");
    figure("paint of the same page again, folded", microsecondsPerCall(pageRows, paint) / 1000, "ms");

    // The starts of shown lines spread over the text, as carets and hits stand.
    std::vector<int> offsets;
    const int step = std::max(1, shownRows / placedLines);
    for (int row = 0; row < shownRows && static_cast<int>(offsets.size()) < placedLines; row += step)
        offsets.push_back(editor.CharPosAtLineNum(table->getNumberOfLinesNeededToView(row)));
    const auto place = [&editor](int offset) {
        int x = 0;
        int y = 0;
        editor.XYAtCharPos(offset, x, y);
    };
    figure("XYAtCharPos of a shown line's start, folded", microsecondsPerCall(offsets, place), "us");
    figure("XYAtCharPos of the same again, folded", microsecondsPerCall(offsets, place), "us");

    const int rowHeight = editor.TextHeight();
    const int rowsPerPage = std::max(1, editor.height() / rowHeight);
    std::vector<int> ys;
    for (int row = 0; row < rowsPerPage; ++row)
        ys.push_back(row * rowHeight + rowHeight / 2);
    double clicks = 0;
    for (const int row : pageRows) {
        editor.setScrollPosition(row);
        clicks += microsecondsPerCall(ys, [&editor](int y) { editor.CharPosAtXY(40, y); });
    }
    figure("CharPosAtXY of a row of a page, folded", clicks / static_cast<double>(pageRows.size()), "us");

    // The vertical moves that count rows, from the top row of each page: a key each, its paint not
    // timed (the move scrolls by the rows the last paint showed).
    const TimedKey moves[] = {
        {"Option-Down, folded", Qt::Key_Down, Qt::AltModifier},
        {"Option-Up, folded", Qt::Key_Up, Qt::AltModifier},
        {"Command-Down, folded", Qt::Key_Down, Qt::ControlModifier},
        {"Command-Up, folded", Qt::Key_Up, Qt::ControlModifier},
    };
    for (const TimedKey& move : moves) {
        figureOfKey(editor, move, pageRows, [&](int row) {
            editor.setSelStart(editor.CharPosAtLineNum(table->getNumberOfLinesNeededToView(row)));
            editor.setScrollPosition(row);
            paint(row);
        });
    }

    // Moves with Shift from a caret that Fold All hid inside Select All, where the anchor goes to an
    // edge of its fold: from the first line below each page's top row that a fold hides.
    std::vector<int> hiddenCarets;
    for (const int row : pageRows) {
        const int below = table->getNumberOfLinesNeededToView(row) + 1;
        if (below < lineCount && !table->getLine(below)->visible())
            hiddenCarets.push_back(editor.CharPosAtLineNum(below));
    }
    const TimedKey shiftMoves[] = {
        {"Shift+Down from a hidden caret after Select All, folded", Qt::Key_Down, Qt::ShiftModifier},
        {"Shift+Option+Left from a hidden caret after Select All, folded", Qt::Key_Left,
         Qt::ShiftModifier | Qt::AltModifier},
    };
    for (const TimedKey& move : shiftMoves) {
        figureOfKey(editor, move, hiddenCarets, [&editor](int caret) {
            editor.selectKeepingHiddenEnds(caret, 0);
            editor.SelectAll();
        });
    }

    // A key with nowhere to go still takes a hidden anchor to its fold's edge: from the same carets,
    // with the selection from the start of the text to them.
    figureOfKey(editor, {"Shift+Command-Up with nowhere to go from a hidden caret, folded", Qt::Key_Up,
                         Qt::ShiftModifier | Qt::ControlModifier},
                hiddenCarets, [&editor](int caret) {
                    editor.selectKeepingHiddenEnds(caret, 0);
                    editor.selectKeepingHiddenEnds(0, caret);
                });

    // From a caret hidden in the Sub that ends the text, whose fold the key opens: folded again
    // before each press.
    const int tailLine = table->Count() - 4;
    const int tailCaret = editor.CharPosAtLineNum(tailLine + 2) + 3;
    figureOfKey(editor, {"Shift+Left from a caret hidden in the block that ends the text, folded", Qt::Key_Left,
                         Qt::ShiftModifier},
                std::vector<int>(pageRows.size(), tailCaret), [&](int caret) {
                    if (!table->getLine(tailLine)->folded)
                        table->toggleLineFolding(tailLine);
                    editor.selectKeepingHiddenEnds(caret, 0);
                });
}
