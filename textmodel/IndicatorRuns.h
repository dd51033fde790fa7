#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// What is known of a text's runs of regional indicators, the code points that pair into flags from
// the start of their run however far back it lies: stretches read to hold nothing else, each
// marked where it is known to open its run. Whoever walks a run back to its start records what the
// walk read (CharacterStretch::window), so that a scan, a key or a paint that comes back to the
// same run walks it once, not once a window. The text's storage brings every stretch along each of
// its changes and forgets what a change touched: a stretch is a fact about the text, never a guess.
class IndicatorRuns {
public:
    // The code points from first to last (exclusive) are regional indicators; where opens, the
    // one before first is not (or first is the text's start), so that pairing begins at first.
    struct Stretch {
        int first = 0;
        int last = 0;
        bool opens = false;
    };

    // The known stretch that holds the code point just before offset, if any.
    std::optional<Stretch> holdingBefore(int offset) const;
    // The end of the nearest known stretch that ends before offset, floor where none ends between
    // floor and offset.
    int nearestEndBefore(int offset, int floor) const;
    // Records a stretch read, joined with every known one it overlaps or touches.
    void add(Stretch stretch);

    // After count code points from offset were replaced by inserted others: what the change left
    // alone of each stretch is kept, moved with the text behind it; a part that begins right behind
    // the change no longer knows whether it opens its run.
    void changed(int offset, int count, int inserted)
    {
        // A text without long runs of flags, nearly every one: nothing to do on each key.
        if (!mKnown.empty())
            carryThrough(offset, count, inserted);
    }
    // The text was replaced whole.
    void clear() { mKnown.clear(); }

private:
    void carryThrough(int offset, int count, int inserted);

    // Enough for the long runs in view and a scan's: past it the one recorded longest ago goes.
    static constexpr std::size_t capacity = 16;
    // The one recorded last at the back.
    std::vector<Stretch> mKnown;
};
