// Bracket matching: the partner of a typed bracket, or of one the caret stands before, is found by
// counting nested pairs of its own kind in the plain text (strings, comments and the syntax
// definition are not looked at), marked for one paint and announced to the owner.
#include "editor/view/CodeEditor.h"

#include "platform/RegexSearch.h"
#include "textmodel/CharSelection.h"
#include "textmodel/GapBuffer.h"

#include <algorithm>
#include <memory>

namespace {
// Pair up by position.
const std::u32string openingBrackets = U"([{";
const std::u32string closingBrackets = U")]}";
// The searches read the text in pieces of this many characters rather than copying all of it
// before or after the bracket: a partner usually stands close by, and a bracket typed near the
// start of a long document would otherwise copy the whole document per keystroke. Both patterns
// match single characters, so a piece boundary never splits a match.
constexpr int searchPieceLength = 4096;

// The pattern that finds either bracket of a pair.
std::u32string eitherOf(const std::u32string& bracket, const std::u32string& partner)
{
    return U"\\" + bracket + U"|\\" + partner;
}

// Counts one match of either bracket of a pair; true when it is the partner at depth 0.
bool isPartnerAtDepthZero(const std::u32string& match, const std::u32string& partner, int& depth)
{
    if (match == partner) {
        if (depth == 0)
            return true;
        --depth;
    } else {
        ++depth;
    }
    return false;
}

// The partner of bracket in the other string of the table, or "" when bracket is not in from.
std::u32string partnerOf(const std::u32string& bracket, const std::u32string& from, const std::u32string& to)
{
    if (bracket.size() != 1)
        return {};
    const std::size_t at = from.find(bracket);
    return at == std::u32string::npos ? std::u32string() : std::u32string(1, to[at]);
}
} // namespace

bool CodeEditor::IsBlockChar(const std::u32string& text)
{
    if (blockCharsPattern.empty()) {
        std::u32string members;
        for (std::size_t i = 0; i < openingBrackets.size(); ++i)
            members += std::u32string{U'\\', openingBrackets[i], U'\\', closingBrackets[i]};
        blockCharsPattern = U"[" + members + U"]";
    }
    return matchesRegex(blockCharsPattern, text);
}

int CodeEditor::NextBlockChar(const std::u32string& bracket, int offset, std::u32string& partner)
{
    partner = partnerOf(bracket, openingBrackets, closingBrackets);
    if (partner.empty())
        return -1;
    RegexSearch search(eitherOf(bracket, partner));
    const GapBuffer& text = *TextStorage();
    const int length = text.Length();
    int depth = 0;
    std::u32string piece;
    for (int from = std::max(0, offset + 1); from < length; from += searchPieceLength) {
        text.readText(from, searchPieceLength, piece);
        for (auto match = search.search(piece, 0); match; match = search.search()) {
            if (isPartnerAtDepthZero(match->text(), partner, depth))
                return from + match->start();
        }
    }
    return -1;
}

int CodeEditor::PreviousBlockChar(const std::u32string& bracket, int offset, std::u32string& partner)
{
    partner = partnerOf(bracket, closingBrackets, openingBrackets);
    if (partner.empty())
        return -1;
    RegexSearch search(eitherOf(bracket, partner));
    const GapBuffer& text = *TextStorage();
    int depth = 0;
    std::u32string piece;
    for (int end = std::min(offset, text.Length()); end > 0; end -= searchPieceLength) {
        const int from = std::max(0, end - searchPieceLength);
        text.readText(from, end - from, piece);
        // Read backwards from the bracket, as the forward search reads forwards.
        const std::u32string reversed = Reverse(piece);
        for (auto match = search.search(reversed, 0); match; match = search.search()) {
            if (isPartnerAtDepthZero(match->text(), partner, depth))
                return end - 1 - match->start();
        }
    }
    return -1;
}

std::u32string CodeEditor::Reverse(const std::u32string& text)
{
    return std::u32string(text.rbegin(), text.rend());
}

void CodeEditor::HighlightClosingBlock(const std::u32string& bracket, int offset)
{
    std::u32string partner;
    const int partnerOffset = NextBlockChar(bracket, offset, partner);
    if (partnerOffset < 0)
        return;
    markBracketPartner(partnerOffset);
    raiseEvent(events.BlockCharsMatched, bracket, offset, partner, partnerOffset);
}

void CodeEditor::HighlightOpeningBlock(const std::u32string& bracket, int offset)
{
    std::u32string partner;
    const int partnerOffset = PreviousBlockChar(bracket, offset, partner);
    if (partnerOffset < 0)
        return;
    markBracketPartner(partnerOffset);
    raiseEvent(events.BlockCharsMatched, partner, partnerOffset, bracket, offset);
}

void CodeEditor::markBracketPartner(int partnerOffset)
{
    if (HighlightMatchingBracketsMode != 0) {
        const int line = LineNumAtCharPos(partnerOffset);
        MatchingBlockHighlight = std::make_shared<CharSelection>(partnerOffset, 1, line, line, BracketHighlightColor);
        InvalidateLine(line);
    } else {
        XYAtCharPos(partnerOffset, blockBeginPosX, blockBeginPosY);
    }
}
