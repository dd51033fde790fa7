#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The stretches of lines whose block marks changes of the text left due (LineManager's
// MarksDueStretch says what a stretch holds), in document order, none touching the next.
//
// A run of changes (Replace All, its undo, a re-indentation) adds a stretch per change, and each
// change moves every stretch below it by the lines it added or removed. Kept in one sorted list,
// every change walked all the stretches: a run cost the square of its changes. Here they are
// held on either side of a cursor, as a gap buffer holds its text: those above it in order, those
// below it the other way round, so that the nearest is last, and under one shift that applies to
// them all. A change moves the cursor to its place and every stretch below it by changing the one
// shift; a run goes through the text in one direction or the other, so the cursor moves a stretch
// or two per change, and the run's work follows its changes.
//
// No lock of its own: the line table's callers hold the lines lock.
class MarksDueList {
public:
    struct Stretch {
        int from = 0;
        int madeTo = -1;
        bool operator==(const Stretch&) const = default;
    };

    bool empty() const { return mAbove.empty() && mBelow.empty(); }
    void clear();
    // The first line due; -1 when none is.
    int firstFrom() const;
    // The lines a change made (madeCount from first, in place of replacedCount lines; maybe none)
    // become due; a due line the change replaced is among the lines it made (see the .cpp for a
    // change that made none), the others move with their lines.
    void afterChange(int first, int replacedCount, int madeCount);
    // Adds a stretch, merged with those it reaches or that reach it.
    void add(Stretch stretch);
    // Takes out the stretch that holds line (what lies above it in the stretch stays due), or else
    // the first one below it; nullopt when there is none.
    std::optional<Stretch> take(int line);

    // Every stretch in order, for checks.
    std::vector<Stretch> stretches() const;
    // How many times a stretch was stepped over or merged since the list was made: the work its
    // operations did, which a run's checks hold against the number of its changes.
    std::uint64_t steps() const { return mSteps; }

private:
    // The nearest stretch below the cursor, as it stands in the text.
    Stretch nearestBelow() const { return {mBelow.back().from + mShift, mBelow.back().madeTo + mShift}; }
    // The same, taken out of the list.
    Stretch takeNearestBelow();
    void moveCursorUp();
    void moveCursorDown();
    // Puts the cursor right after the last stretch for which `before` holds.
    template <typename Before>
    void placeCursor(Before before);

    std::vector<Stretch> mAbove; // in order
    std::vector<Stretch> mBelow; // in reverse order, less mShift
    int mShift = 0;
    // The stretches a change moves other than by the shift, kept to spare an allocation per change.
    std::vector<Stretch> mMoved;
    std::uint64_t mSteps = 0;
};
