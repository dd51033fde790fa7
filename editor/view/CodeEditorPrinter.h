#pragma once

#include "editor/view/PrintPosition.h"
#include "platform/Color.h"

#include <memory>
#include <optional>

class DataRange;
class GapBuffer;
class LineManager;
class QPainter;

// Prints a range of an editor control's lines onto one page: each line through its own print
// painting, wrapped at the page width or cut there, optionally with line numbers in a column on
// the left. The caller drives the pages: it starts a new page and calls DrawBlock again from where
// the last call stopped, until the last line is printed, and stops when there is no page.
//
// Holds the control's own text and line table, not copies. Main thread only; each page is drawn
// under the lines lock, like the screen's paint, so the highlighter changes no line on a page
// while it is drawn. Printing leaves the table as it was: a line nobody has asked for yet is
// printed from a copy that is dropped with the page.
class CodeEditorPrinter {
public:
    // Colours of the number column: the numbers and the line right of them.
    static constexpr Color lineNumberColor = 0x888888;
    static constexpr Color separatorColor = 0xCCCCCC;

    // g is the page's painter (nullptr prints nothing), set up with the control's font.
    CodeEditorPrinter(QPainter* g, std::shared_ptr<GapBuffer> storage, std::shared_ptr<LineManager> lines,
                      Color defaultColor, bool displayInvisible, bool indentVisually);

    // Draws from the first line of the range onward, within the page rectangle x, y, width,
    // height in g's coordinates, until the range ends or the page is full, and answers the index
    // of the last line drawn (the range's last index when it got to the end). The range names
    // lines by index, both ends included: Offset to Offset + Length; nullptr means every line.
    // The first line of a call is drawn whatever the room, and a line is always drawn whole: a
    // later one that would pass the bottom of the rectangle or the page is left for the next page.
    // Answers -1, drawing nothing, without a painter.
    int DrawBlock(int x, int y, int width, int height, const DataRange* lineRange, bool wrap,
                  bool printLineNumbers);
    // The same from a position within the range (its first line, row 0, to begin; after that what
    // the call before answered), but a line is printed row by row: rows that pass the bottom
    // continue at the top of the next page, each once, its number before its first row only. A
    // line that fits a page and not the rest of this one is still left for the next page whole;
    // one taller than a page starts where it is. Answers where the next page starts, a line past
    // the range's last once the range is printed; nothing without a painter. Each call draws at
    // least one row, so a caller that goes on from the answer ends.
    std::optional<PrintPosition> DrawBlock(int x, int y, int width, int height, const DataRange* lineRange,
                                           const PrintPosition& from, bool wrap, bool printLineNumbers);
    // Where that page would end, laid out without drawing anything: for the pages before those a
    // print run prints, and for finding its last page. The page is the rectangle, so g may paint
    // on a page that is never printed (a MeasuringPage of the printer's resolution).
    std::optional<PrintPosition> PageEnd(int x, int y, int width, int height, const DataRange* lineRange,
                                         const PrintPosition& from, bool wrap, bool printLineNumbers);
    // Draws every colour from then on (the text's, the number column's, any fill) as its grey: for a
    // print in grey on an output that has no colour mode of its own.
    void setGrey(bool grey) { mInGrey = grey; }

protected:
    Color defaultColor;
    bool displayInvisible;
    QPainter* g;
    bool indentVisually;
    std::shared_ptr<LineManager> lines;
    std::shared_ptr<GapBuffer> TextStorage;

private:
    // Both DrawBlocks and PageEnd: rowsContinue says whether a line that passes the bottom is cut
    // there and continued (or drawn whole), draw whether anything is drawn. Needs a painter.
    PrintPosition drawPage(int x, int y, int width, int height, const DataRange* lineRange,
                           const PrintPosition& from, bool wrap, bool printLineNumbers, bool rowsContinue,
                           bool draw);

    bool mInGrey = false;
};
