#pragma once

#include "platform/GraphemeClusters.h"

#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class GapBuffer;
class LineGraphics;
class TextSegment;

// A long line's tail on paper. On screen its characters stand in cells of the font's average
// advance, so that the view costs what it shows; in a proportional font a wide letter then runs
// into the next cell, and past the page's edge at a row's end. On paper the tail is set as the
// head is: the characters between two blanks are shaped together, as a word of the head is, so that
// an accent stands on its letter and joining letters join, and a row holds the whole characters
// whose shaped widths fit. A blank (space or tab) takes a space's width and, as on screen, shows no
// mark.
//
// The characters are the grapheme clusters the screen draws whole (CharacterStretch), found from the
// start of the piece handed over, which is where the tail, the word that runs across the head's end
// into it, or one of their rows begins: a character surely begins there, and a run of regional
// indicators pairs from there as from its own start. A row reads what it holds and a little more,
// so that a page costs its rows wherever in the tail it begins.
//
// One per printing of a line; the pieces handed to it are the word across the head's end, the tail
// and the rests of them that the rows leave, in order.
class TailGlyphs {
public:
    TailGlyphs(const GapBuffer& storage, int lineOffset, LineGraphics& graphics);

    struct Fit {
        int count = 0; // code points, whole characters
        double width = 0;
    };
    // The leading characters of the piece of the tail that fit into room, in the styles applied now;
    // with takeOne at least one character, where the piece has one.
    Fit fit(const TextSegment& piece, double room, bool takeOne);
    // Where the characters from at (where one begins) up to the tail's end run on to before the first
    // blank: the blank's place, the end, or the end of the first character that reaches limit.
    int blankAfter(int at, int limit, int end);
    // Draws the piece as fit laid it out when it last measured a piece that began where this one
    // does, and as far as this one goes.
    void draw(const TextSegment& piece, double x, double y);

private:
    // How many characters a read of the tail takes at least.
    static constexpr int charactersPerRead = 256;

    // The characters between two blanks, or the part of them a row takes: shaped as one text and
    // drawn at x from the row's start.
    struct Run {
        QString text;
        double x = 0;
    };

    // Reads the tail on from at, where a character begins, towards the piece's end: a read's worth,
    // or twice what was read from at before, where that did not tell where a character or run ends.
    void readFrom(int at);
    // The end of the character that begins at at, where the text read tells it: -1 where that
    // character may run on past what is read.
    int characterEnd(int at) const;
    bool isBlank(int at, int next) const;
    QString textOf(int from, int to) const;
    // The longest part of the run from from to to (where characters end) that ends where a
    // character does and is no wider than room, and its width.
    std::pair<int, double> longestFitting(int from, int to, double room);
    double spaceWidth();

    const GapBuffer& mStorage;
    int mLineOffset;
    LineGraphics& mGraphics;
    std::optional<double> mSpaceWidth;

    // The text read, from where a character begins, and its characters; the end of the piece it was
    // read for, where a character surely ends.
    int mEnd = -1;
    int mTextFirst = 0;
    std::u32string mText;
    GraphemeClusters mClusters{std::u32string_view()};

    // The last row laid out: its start and end (document offsets) and its runs.
    int mRowFirst = -1;
    int mRowLast = -1;
    std::vector<Run> mRuns;
};
