#pragma once

#include "textmodel/IBufferStorage.h"
#include "textmodel/IndicatorRuns.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

// A document's whole text, addressed by logical offsets 0 to Length(), with a gap of free room at
// the place of the last change: typing at the caret moves no text, and a change elsewhere moves
// only the characters between the old and the new place of the gap.
// No lock of its own: callers hold the line table's lines lock around every change and pass.
class GapBuffer {
public:
    GapBuffer();
    GapBuffer(const GapBuffer&) = delete;
    GapBuffer& operator=(const GapBuffer&) = delete;
    virtual ~GapBuffer() = default;

    int GapLength() const { return gapEnd() - gapStart; }
    int Length() const { return buffer->Size() - GapLength(); }
    // "buffer physical: N, logical: N, gap: N"
    QString Stats() const;

    // The character at a logical offset as a one-character text; "" at or past the end.
    virtual std::u32string getCharAt(int offset) const;
    virtual int getByteAt(int offset) const;
    // count characters from offset on, cut at the end of the text.
    virtual std::u32string getText(int offset, int count) const;
    // The same into a text of the caller's, whose room is reused: reading line after line then
    // allocates nothing.
    void readText(int offset, int count, std::u32string& into) const;
    // The same into room of the caller's that holds count characters; answers how many it copied.
    int copyText(int offset, int count, char32_t* into) const;
    // The whole text as it lies, the run in front of the gap and the run behind it: for reading all
    // of it once (a save's bytes) without a copy and without moving the gap, which in a large
    // document moves as much as a copy. Valid until the next change.
    std::array<std::u32string_view, 2> pieces() const;
    // Whether the whole text equals other, compared where it lies: nothing copied, the gap not moved.
    bool equals(std::u32string_view other) const;
    // Whether the text from offset on begins with piece, compared where it lies.
    bool holdsAt(int offset, std::u32string_view piece) const;
    // Whether offset lies between the CR and the LF of a CR+LF, where no position may stand.
    bool splitsLineEnding(int offset) const { return offset > 0 && holdsAt(offset - 1, U"\r\n"); }
    // Where a position that moved to offset stands: one on past the CR+LF it would split, the way
    // it moved.
    int outOfLineEnding(int offset, bool forward) const
    {
        return splitsLineEnding(offset) ? offset + (forward ? 1 : -1) : offset;
    }
    // What to put in place of count characters from offset instead of inserted, so that the change
    // brings no lone CR and lone LF together, which would read as one CR+LF: two line breaks would
    // become one. The ending at the edge of the change takes another form instead (an inserted LF
    // becomes a CR+LF, an inserted CR takes an LF as its own, and the LF after a removal a CR): the
    // text is kept, grown by one character, and no line outside the change ends otherwise.
    std::u32string keepLineEndingsApart(int offset, int count, std::u32string inserted) const;
    // Takes the present text as the baseline of equalsBaseline: from now on the changes are
    // tracked as one span between a front and a back that no change has touched.
    void markBaseline();
    // Whether the whole text equals baseline, the caller's copy of the text as it was at
    // markBaseline: only the span changed since is compared, so asking after every keystroke in a
    // large document costs as much as the changes, not the document. Without a mark (or after a
    // new text) the whole text is compared.
    bool equalsBaseline(std::u32string_view baseline) const;
    // Back to comparing the whole text.
    void forgetBaseline() { mUnchangedFront = mUnchangedBack = 0; }
    // A copy of the whole text for the caller to keep as its baseline (a saved text): a large one in
    // huge pages, as the storage's, and with room for as many changes as the gap takes before it
    // grows, so that updateBaseline can later bring it up to date where it lies.
    std::u32string baselineCopy() const;
    // Brings baseline, the caller's copy of the text as it was at markBaseline, up to the present
    // text where it lies: only the span changed since is copied (the whole text without a mark), and
    // the part behind it moved when the length changed. Then takes the present text as the baseline.
    // baseline must have room (capacity) for the present text: nothing is allocated, so that this
    // cannot fail once a save has written its file.
    void updateBaseline(std::u32string& baseline);
    virtual void insert(int offset, const std::u32string& text);
    // False, changing nothing, for an offset outside 0..Length() or an empty text.
    virtual bool remove(int offset, int count);
    // Raises OutOfBoundsException for an offset outside 0..Length() before changing anything.
    virtual void replace(int offset, int count, const std::u32string& text);
    // Replaces the whole content; the storage then holds exactly the text, with an empty gap in
    // its middle.
    virtual void setText(const std::u32string& text);
    // Replaces the whole content as an editor's new text: the gap sits in the middle, as large as a
    // change would make it, so that the first keystroke anywhere moves at most half the text
    // instead of copying all of it into a larger storage.
    void setTextForEditing(const std::u32string& text);
    // Replaces the whole content with UTF-8 decoded straight into the storage (as
    // TextConvert::decodeUtf8 decodes), as loading a file does. The gap is left at the end, as
    // large as a change would make it, so that the first change near the end copies nothing and
    // one elsewhere moves only the text between it and the end. Raises OutOfBoundsException for a text
    // too long for the buffer's offsets, changing nothing.
    virtual void setTextFromUtf8(std::string_view utf8);

    // The whole text as one read-only run of characters, for reading all of it at once (a find
    // over the whole text) without a copy: moves the gap to the end. Valid until the next change.
    std::u32string_view contiguousText();
    // The text from offset to the end as one read-only run, with the gap moved to offset: a walk
    // of finds and changes down the text (a replace-all) moves only what lies between two of its
    // steps, not everything after each change. Valid until the next change.
    std::u32string_view contiguousTextFrom(int offset);

    // Where the last setTextFromUtf8 found CRs and LFs (offsets, a CR's with
    // TextConvert::lineEndIsCR set), handed over once, so that the line table splits a loaded
    // text without reading it all again; nothing once the text has changed since.
    std::optional<std::vector<std::uint32_t>> takeLineEndsOfLoad();

    // What the readers of flags found out about the text's runs of regional indicators, brought
    // along every change here: the readers fill it in as they read (it is no part of the text, so
    // a const buffer hands it out for that).
    IndicatorRuns& indicatorRuns() const { return mIndicatorRuns; }

protected:
    // A new gap normally holds this many units; a smaller gap is widened before a change ...
    static constexpr int defaultGapSize = 256;
    static constexpr int minimumGapSize = 32;
    // ... and a gap this many times smaller than the text is still small enough (see
    // ensureBufferSize).
    static constexpr int gapToLengthRatio = 64;

public:
    // The longest text a new content may have, in characters: with its grown gap it must still be
    // counted in an int. No document holds more.
    static constexpr std::size_t longestText =
        static_cast<std::size_t>(std::numeric_limits<int>::max()) / (gapToLengthRatio + 1) * gapToLengthRatio;

protected:
    int gapEnd() const { return mgapEnd; }
    void setGapEnd(int value);

    virtual void checkBounds(int index) const;
    virtual void ensureBufferSize(int required);
    virtual std::unique_ptr<IBufferStorage> getBufferStorage(int size) const;
    virtual void placeGap(int offset);

    std::unique_ptr<IBufferStorage> buffer;
    int gapStart = 0;

private:
    int physicalIndex(int offset) const { return offset < gapStart ? offset : offset + GapLength(); }
    // Hands the stored pieces of count characters from offset (one, or two around the gap) to
    // take(pointer, length), after cutting count at the end; answers the count.
    template <typename Take>
    int forEachPiece(int offset, int count, Take take) const;
    // The gap a text of this length gets when it grows (see ensureBufferSize).
    static int grownGapSize(int length) { return std::max(defaultGapSize, length / gapToLengthRatio); }

    int mgapEnd = 0;
    // How many characters at the front and at the back no change has touched since markBaseline.
    int mUnchangedFront = 0;
    int mUnchangedBack = 0;
    std::optional<std::vector<std::uint32_t>> mLineEndsOfLoad;
    mutable IndicatorRuns mIndicatorRuns;
};
