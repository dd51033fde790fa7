#include "textmodel/CharacterStretch.h"

#include "textmodel/GapBuffer.h"

#include <algorithm>
#include <array>
#include <string>

namespace {
bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Whether the characters either side of offset are both regional indicators.
bool insideIndicators(const GapBuffer& storage, int offset)
{
    std::array<char32_t, 2> beside{};
    return storage.copyText(offset - 1, 2, beside.data()) == 2 && isRegionalIndicator(beside[0])
        && isRegionalIndicator(beside[1]);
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
    int textFirst = std::max(floor, from - 2 * reach);
    while (textFirst > floor && insideIndicators(storage, textFirst))
        --textFirst;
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
