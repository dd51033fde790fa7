#pragma once

#include "platform/GraphemeClusters.h"

#include <cstdint>
#include <string_view>
#include <utility>

class GapBuffer;

// Where the characters (grapheme clusters: a letter with its marks, a flag, an emoji sequence) of a
// stretch of a line begin, found in that stretch alone: both its ends are taken as places where a
// character begins. What finds a character in a line (TextLine::charactersAround), what steps a
// word scan over whole characters and what draws a long line's tail read them, so that all three
// take the same characters. Offsets are the caller's, counted from the stretch's first.
class CharacterStretch {
public:
    // Knows only that a character begins at at.
    explicit CharacterStretch(int at);
    // The characters of text, which stands at first.
    CharacterStretch(int first, std::u32string_view text);

    // A stretch of a long line's tail from from to to, as far as floor and ceiling (document offsets
    // where characters surely begin), its characters found in a window that reaches further either
    // way. A run of regional indicators pairs from its start: a window that would begin inside one
    // is read from the pair boundary before that place, counted from the run's start (or the floor),
    // so that every window agrees on its flags. The run is walked back to its start once, not once a
    // window: what a walk finds is kept with the storage until the run changes (IndicatorRuns).
    // Elsewhere a window agrees with the whole tail from the first place in it where a character
    // surely begins (no rule looks back past such a place), and a character longer than the reach
    // is cut where the window ends.
    static CharacterStretch window(const GapBuffer& storage, int floor, int from, int to, int ceiling);
    // How far a window reaches past its stretch either way, and past that again to find the
    // characters near the stretch's ends: far past any character a text writes.
    static constexpr int reach = 256;
    // How many code points windows have read so far, their walks back over runs of flags included:
    // what a scan, a key or a paint cost in text read is the difference across it.
    static std::int64_t textRead();

    int first() const { return mFirst; }
    int last() const { return mLast; }
    // Whether offset lies strictly between the stretch's ends, where the stretch tells whether a
    // character begins.
    bool holds(int offset) const { return offset > mFirst && offset < mLast; }
    // The character around offset (within the stretch) as its start and end; {offset, offset}
    // where one begins there.
    std::pair<int, int> around(int offset) const;

private:
    int mFirst;
    int mLast;
    // The text read: the stretch, or for a window a reach more either way.
    int mTextFirst;
    int mTextLast;
    GraphemeClusters mClusters;
};
