#pragma once

#include <QPoint>
#include <QSize>

#include <set>
#include <vector>

class TextLine;

// What the control's picture in its window holds, so that a paint into the window draws again
// only the rows that changed since the last one. Qt keeps a window's pixels between paints, and a
// typed key changes one row of fifty: drawing all fifty again was most of the key's time.
//
// The picture is trusted only as far as it is known. The last paint into the window must have
// ended, nothing that every row depends on may have changed since (the Look: the control's place
// and size in the window, the scroll positions, the gutter, the selection, the focus, the
// overlays that span rows), and the paint must answer a request of the control's own: a paint Qt
// starts by itself (an expose, a widget uncovered) draws everything. Then the rows are compared
// one by one (the line shown, the line object, its length and flags), and what the control marked
// is drawn again: lines whose text, colours or marks changed, lines from an edit down when lines
// came or went, the caret's row before and after. Any other change asks for a Redraw, which marks
// everything. A blink alone draws no row: the caret goes in or out over the pixels held under it.
//
// A row drawn again is drawn whole as the full paint draws it, so it also takes the row above
// (whose picture the row's glyphs may reach into) and lets the row below draw what reaches up from
// it, each clipped to the rows being drawn: the pixels come out as a paint of everything would
// leave them.
//
// Marks come from any thread holding the baton (the highlighter marks the lines it colours); the
// rest is main thread only.
class WindowPicture {
public:
    // What every row's picture depends on beyond its line.
    struct Look {
        QSize size;
        qreal pixelRatio = 1;
        QPoint inWindow;          // the control's corner in its window
        const void* store = nullptr; // the window's backing store
        QSize storeSize;
        int firstLine = 0;
        int scrollX = 0;
        int gutterWidth = 0;
        int rowHeight = 0;
        int selStart = -1; // -1 without a selection: then only the caret's rows change
        int selLength = 0;
        bool focus = false;
        int bracketX = -1; // the partner bracket's oval
        int bracketY = -1;
        bool blockOutline = false;
        int outlineX = 0;
        int outlineY = 0;
        int outlineW = 0;
        int outlineH = 0;
        const void* dragSource = nullptr;
        int dragPos = 0;
        bool dragSelection = false;
        bool operator==(const Look& other) const = default;
    };

    // One row as drawn.
    struct Row {
        // The line's marks that the row and its gutter cell show.
        enum Flag : unsigned {
            Dirty = 1,
            Highlighted = 2,
            BlockStart = 4,
            BlockEnd = 8,
            // A folded line also shows its block's closing line: always drawn.
            Folded = 16,
            Icon = 32,
        };
        int line = -1;
        const TextLine* text = nullptr;
        int length = 0;
        int indent = 0; // drawn from the left margin when indenting visually
        unsigned flags = 0;
        bool operator==(const Row& other) const = default;
    };

    enum class Drawing : unsigned char {
        Keep,   // left as the window holds it
        Draw,   // drawn whole
        Spill,  // drawn clipped to its neighbours being drawn: only what reaches out of it
    };

    // What a paint into the window keeps.
    enum class Keeping : unsigned char {
        Nothing, // every row is drawn
        Rows,    // the rows planned Keep
        // Every row, the caret's too: nothing changed but the caret, which stands where the pixels
        // under it are held (CaretPicture). Its row's text is as drawn, so nothing reaches out of
        // it that was not there before: the caret alone is put in or taken out.
        AllButTheCaret,
    };

    // --- marks (any thread holding the baton)
    void markLine(int lineIndex);
    // Lines came or went at lineIndex: every line from it down shows in another row.
    void markFrom(int lineIndex);
    void markAll() { mAllMarked = true; }

    // --- requests and the window (main thread)
    // The control has asked for a paint.
    void noteRequest() { mRequested = true; }
    // The window's pixels may no longer be the control's last paint.
    void forget() { mValid = false; }

    // --- the paint (main thread)
    // How to draw each of rows for a paint into the window: keepAllowed is false when the paint
    // may not rely on the window's pixels whatever the picture says. caretRow is the row of the
    // caret's line, -1 when none; caretHeld tells whether the pixels under the caret, where this
    // paint puts it, are held as a paint of everything leaves them.
    Keeping plan(const Look& look, const std::vector<Row>& rows, int caretRow, bool keepAllowed, bool caretHeld,
                 std::vector<Drawing>& drawing) const;
    // A paint into the window begins, as planned: the marks are taken, and until it has ended
    // the window's pixels are no one's.
    void paintBegins();
    // The paint into the window has ended: the picture holds rows (taken) under look.
    void painted(const Look& look, std::vector<Row>& rows, int caretRow);

    // Past this many marked lines a mark stands for every line. The highlighter marks each line it
    // colours, a whole text of them between two paints on a large document; the paint that emptied
    // such a set stalled the window for tens of milliseconds, and redraws all it shows anyway.
    static constexpr std::size_t markedLinesLimit = 1024;

private:

    bool isMarked(int lineIndex) const;

    bool mValid = false;
    bool mRequested = false;
    bool mAllMarked = false;
    std::set<int> mMarkedLines;
    int mMarkedFrom = -1;
    Look mLook;
    std::vector<Row> mRows;
    int mCaretRow = -1;
    // The lines the rows show, first to last; a mark of a line outside them changes no row: a
    // paint that shows the line shows it in a row that showed another.
    int mFirstShown = 0;
    int mLastShown = -1;
};
