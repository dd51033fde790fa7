#include "textmodel/CharacterStretch.h"

#include "textmodel/GapBuffer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

namespace {
bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Whether offset lies inside a run of regional indicators (one on either side of it), after floor.
bool insideRunOfIndicators(const GapBuffer& storage, int floor, int offset)
{
    std::array<char32_t, 2> beside{};
    return offset > floor && storage.copyText(offset - 1, 2, beside.data()) == 2 && isRegionalIndicator(beside[0])
        && isRegionalIndicator(beside[1]);
}

// Where the flags of the run that offset lies inside pair from: the run's start, or floor where it
// begins before. What is known of the run (the storage's IndicatorRuns) is taken as it stands and
// only the rest walked, a block at a time, and what the walk read is recorded: a run is walked once
// until it changes, however many windows and scans read it.
int pairingStart(const GapBuffer& storage, int floor, int offset, std::int64_t& read)
{
    IndicatorRuns& known = storage.indicatorRuns();
    constexpr int block = 4096;
    std::array<char32_t, block> text; // filled by each read
    int start = offset - 1; // from here to offset's code point all are regional indicators
    bool opens = false;
    while (start > floor && !opens) {
        if (const std::optional<IndicatorRuns::Stretch> stretch = known.holdingBefore(start)) {
            start = stretch->first;
            opens = stretch->opens;
            continue;
        }
        const int count = std::min(block, start - known.nearestEndBefore(start, floor));
        storage.copyText(start - count, count, text.data());
        read += count;
        const char32_t* const first = text.data();
        const char32_t* const end = first + count;
        const char32_t* const other =
            std::find_if_not(std::make_reverse_iterator(end), std::make_reverse_iterator(first), isRegionalIndicator)
                .base();
        start -= static_cast<int>(end - other);
        opens = other != first;
    }
    known.add({start, offset + 1, opens});
    return std::max(start, floor);
}

std::int64_t codePointsRead = 0;
} // namespace

CharacterStretch::CharacterStretch(int at)
    : mFirst(at)
    , mLast(at)
    , mTextFirst(at)
    , mTextLast(at)
    , mClusters(std::u32string_view())
{
}

CharacterStretch::CharacterStretch(int first, std::u32string_view text)
    : mFirst(first)
    , mLast(first + static_cast<int>(text.size()))
    , mTextFirst(first)
    , mTextLast(mLast)
    , mClusters(text)
{
}

CharacterStretch CharacterStretch::window(const GapBuffer& storage, int floor, int from, int to, int ceiling)
{
    // Inside a run of flags the window is read from the pair boundary at or before where it would
    // begin, found by its distance from where the run's flags pair from.
    int textFirst = std::max(floor, from - 2 * reach);
    const bool inRun = insideRunOfIndicators(storage, floor, textFirst);
    if (inRun)
        textFirst -= (textFirst - pairingStart(storage, floor, textFirst, codePointsRead)) % 2;
    const int textLast = std::min(ceiling, to + 2 * reach);
    std::u32string text;
    storage.readText(textFirst, textLast - textFirst, text);
    codePointsRead += textLast - textFirst;
    if (inRun) {
        // What the window read of the run is known too: the next window along a scan finds where its
        // flags pair without a walk.
        const auto others = std::find_if_not(text.begin(), text.end(), isRegionalIndicator);
        storage.indicatorRuns().add({textFirst, textFirst + static_cast<int>(others - text.begin()), false});
    }
    CharacterStretch stretch(textFirst, text);
    // Held from where a character surely begins (the floor, a pair boundary in a run of flags), or
    // else from a reach into the window; and to the ceiling, or a reach before the window's end.
    stretch.mFirst = inRun || textFirst == floor ? textFirst : from - reach;
    stretch.mLast = textLast == ceiling ? ceiling : to + reach;
    return stretch;
}

std::int64_t CharacterStretch::textRead()
{
    return codePointsRead;
}

std::pair<int, int> CharacterStretch::around(int offset) const
{
    if (offset <= mTextFirst || offset >= mTextLast || mClusters.beginsAt(offset - mTextFirst))
        return {offset, offset};
    return {mTextFirst + mClusters.previousBeginning(offset - mTextFirst),
            mTextFirst + mClusters.nextBeginning(offset - mTextFirst)};
}
