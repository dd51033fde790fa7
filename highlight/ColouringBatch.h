#pragma once

#include "textmodel/ColouredText.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class GapBuffer;
class HighlightContext;
class HighlightDefinition;
class LineManager;
class ModifiedLineRangeManager;

// The next pending lines of a highlighter's pass, coloured while the editor goes on with its
// events. A worker holding the baton keeps the main thread waiting whenever the system takes the
// processor from it, a few milliseconds at a time when another program is busy on it; most of
// colouring is the definition's searches, which need nothing shared. So the texts are copied
// under the lines lock (take), coloured without the baton (colour), and each line's colours are
// kept under the lock again only where its text and its start are still those they were made of
// (coloured); any other line is highlighted anew where it lies. Colours not taken when a loop of
// the pass ends early (the editor asked for the baton or the lines) wait for the next loop.
class ColouringBatch {
public:
    // About a quarter of a millisecond of colouring.
    static constexpr std::size_t CharacterLimit = 12'000;
    static constexpr int LineLimit = 400;

    // Under the lines lock and the pending list's lock: copies the pending lines from `first` on,
    // as long as they follow one another and each keeps its colours in the line table (unmade,
    // not long). The first starts in `start`; each further one starts in the context the one
    // above it leaves open, or in none where no context outlasts a line (carryContexts false).
    // Copies nothing while the batch holds the colours of `first`: the loop that ended before
    // their turn left them for the next one.
    void take(const LineManager& lines, const GapBuffer& buffer, const ModifiedLineRangeManager& pending, int first,
              std::shared_ptr<HighlightContext> start, bool carryContexts);
    bool empty() const { return mCount == 0; }
    int firstLine() const { return mFirst; }
    int lastLine() const { return mFirst + mCount - 1; }
    // Whether the colours of line `index` are made and not handed out yet.
    bool holds(int index) const;

    // Without the baton: colours the copies in order. Before each line it asks stopAsked, when
    // given (a kill of the run, which then waits for nothing more than the line under way), and
    // drops the lines left once it answers true.
    void colour(const HighlightDefinition& definition, const std::function<bool()>& stopAsked = {});

    // Under the lines lock: the colours made of line `index` when the line still holds the text
    // they were made of, starts in `start` and no style changed since, else nullptr. Each line's
    // colours are handed out once. Colours refused drop the rest of the batch with them: the
    // lines below were copied from places an edit may have moved, and are copied again.
    ColouredText* coloured(int index, const std::shared_ptr<HighlightContext>& start, const LineManager& lines,
                           const GapBuffer& buffer);

    // Drops the copies and their colours; the room stays.
    void clear() { mCount = 0; }

    // What the batches have done so far, for the tests: lines coloured without the baton (read
    // while they are coloured) and colours handed out.
    unsigned linesColoured() const { return mLinesColoured.load(std::memory_order_relaxed); }
    unsigned linesHandedOut() const { return mLinesHandedOut; }

private:
    struct Line {
        int offset = 0;           // in the buffer, when copied
        std::size_t from = 0;     // in mText
        std::size_t length = 0;   // the line's characters, its ending included, without the added CR
        std::shared_ptr<HighlightContext> start;
        bool made = false;        // coloured, and not handed out yet
        ColouredText colours;
    };

    std::vector<char32_t> mText; // the copies, each followed by a CR that closes it for the patterns
    // Reused from batch to batch, so that their room serves again: mCount of them are this batch's.
    std::vector<Line> mLines;
    int mFirst = 0;
    int mCount = 0;
    bool mCarryContexts = true;
    unsigned mStyleChanges = 0; // as they were counted while the copies were coloured
    std::atomic<unsigned> mLinesColoured{0};
    unsigned mLinesHandedOut = 0;
};
