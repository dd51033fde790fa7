#include "textmodel/CharacterStretch.h"

#include "textmodel/GapBuffer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

namespace {
bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Where the run of regional indicators that offset lies inside (one on either side of it) begins,
// floor at most; offset where it lies inside none. Read a block at a time: a generated line of a
// million flags is walked in a few milliseconds.
int runOfIndicatorsStart(const GapBuffer& storage, int floor, int offset)
{
    std::array<char32_t, 2> beside{};
    if (offset <= floor || storage.copyText(offset - 1, 2, beside.data()) != 2 || !isRegionalIndicator(beside[0])
        || !isRegionalIndicator(beside[1]))
        return offset;
    constexpr int block = 4096;
    std::array<char32_t, block> read{};
    int start = offset - 1;
    while (start > floor) {
        const int count = std::min(block, start - floor);
        storage.copyText(start - count, count, read.data());
        const char32_t* const first = read.data();
        const char32_t* const end = first + count;
        const char32_t* const other =
            std::find_if_not(std::make_reverse_iterator(end), std::make_reverse_iterator(first), isRegionalIndicator)
                .base();
        start -= static_cast<int>(end - other);
        if (other != first)
            break;
    }
    return start;
}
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
    const int textFirst = runOfIndicatorsStart(storage, floor, std::max(floor, from - 2 * reach));
    const int textLast = std::min(ceiling, to + 2 * reach);
    std::u32string text;
    storage.readText(textFirst, textLast - textFirst, text);
    CharacterStretch stretch(textFirst, text);
    // Held from where a character surely begins (the floor, the start of a run of indicators), or
    // else from a reach into the window; and to the ceiling, or a reach before the window's end.
    const bool sureFirst = textFirst == floor || textFirst < from - 2 * reach;
    stretch.mFirst = sureFirst ? textFirst : from - reach;
    stretch.mLast = textLast == ceiling ? ceiling : to + reach;
    return stretch;
}

std::pair<int, int> CharacterStretch::around(int offset) const
{
    if (offset <= mTextFirst || offset >= mTextLast || mClusters.beginsAt(offset - mTextFirst))
        return {offset, offset};
    return {mTextFirst + mClusters.previousBeginning(offset - mTextFirst),
            mTextFirst + mClusters.nextBeginning(offset - mTextFirst)};
}
