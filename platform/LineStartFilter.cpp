#include "platform/LineStartFilter.h"

#include "platform/CharacterScan.h"

#include <algorithm>

namespace {

using CharSet = RegexTree::CharSet;
using Kind = RegexTree::Kind;

bool isLineBreak(char32_t c)
{
    return c == U'\r' || c == U'\n';
}

constexpr std::size_t block = 16;

// Whether the block of characters from here holds a CR or LF.
bool blockHoldsLineBreak(const char32_t* characters)
{
    return CharacterScan::holdsEither({characters, block}, U'\r', U'\n');
}

} // namespace

std::optional<LineStartFilter> LineStartFilter::of(std::u32string_view pattern, bool caseless, bool dotAll,
                                                   int captureCount)
{
    // A pattern without "^" is not worth reading.
    if (pattern.find(U'^') == std::u32string_view::npos)
        return std::nullopt;
    const std::unique_ptr<const RegexTree> tree = RegexTree::parse(pattern, caseless, dotAll);
    // Groups counted apart from the engine would mean the pattern was read apart from it.
    if (!tree || tree->captureCount != captureCount)
        return std::nullopt;
    LineStartFilter filter;
    if (!addLeads(*tree, tree->top, filter.m_leads))
        return std::nullopt;
    return filter;
}

// The leads of a sequence that must start a line: a group of such alternatives alone, or "^"
// followed by what its matches begin with.
bool LineStartFilter::addLeads(const RegexTree& tree, const RegexTree::Sequence& s, std::vector<Lead>& leads)
{
    if (s.empty())
        return false;
    const RegexTree::Node& head = tree.node(s.front());
    if (head.kind == Kind::Group) {
        if (s.size() != 1)
            return false;
        for (const RegexTree::Sequence& alternative : head.alternatives) {
            if (!addLeads(tree, alternative, leads))
                return false;
        }
        return true;
    }
    if (head.kind != Kind::LineStart)
        return false;
    Lead lead;
    std::size_t rest = 1;
    if (s.size() > 1) {
        const RegexTree::Node& next = tree.node(s[1]);
        if (next.kind == Kind::Repeat && tree.node(next.child).kind == Kind::Char) {
            lead.skip = tree.node(next.child).set;
            lead.min = next.min;
            lead.max = next.max;
            rest = 2;
        }
    }
    if (!tree.firstCharacters(s, rest, nullptr, lead.first) || lead.first.overlaps(lead.skip))
        return false;
    // Alternatives that begin alike (most indent the same way) are looked at as one.
    for (Lead& known : leads) {
        if (known.skip.low == lead.skip.low && known.skip.high == lead.skip.high && known.min == lead.min
            && known.max == lead.max) {
            known.first.addAll(lead.first);
            return true;
        }
    }
    leads.push_back(lead);
    return true;
}

bool LineStartFilter::mayBeginWith(const Lead& lead, const char32_t* text, std::size_t size)
{
    const std::size_t most = lead.max == RegexTree::unlimited ? size : std::min(size, static_cast<std::size_t>(lead.max));
    std::size_t at = 0;
    while (at < most && text[at] < 128 && lead.skip.has(text[at]))
        ++at;
    if (at == size)
        return false;
    // Letter case outside ASCII is the engine's to tell.
    if (text[at] >= 128)
        return true;
    return at >= static_cast<std::size_t>(lead.min) && lead.first.has(text[at]);
}

RegexTree::CharSet LineStartFilter::lineBeginnings() const
{
    // A character the leading repeat takes may be followed by anything; otherwise it must be one
    // a match begins with, and the repeat must allow taking nothing.
    CharSet beginnings;
    for (const Lead& lead : m_leads) {
        if (lead.max != 0) // none, or RegexTree::unlimited
            beginnings.addAll(lead.skip);
        if (lead.min == 0)
            beginnings.addAll(lead.first);
    }
    return beginnings;
}

bool LineStartFilter::holdsLineBreak(std::u32string_view text)
{
    return CharacterScan::holdsEither(text, U'\r', U'\n');
}

bool LineStartFilter::mayBeginAt(std::u32string_view text, std::size_t at) const
{
    for (const Lead& lead : m_leads) {
        if (mayBeginWith(lead, text.data() + at, text.size() - at))
            return true;
    }
    return false;
}

// A line starts at the text's start and after every CR or LF (also between the two of a CR + LF),
// but never at the text's end; each start is looked at. Lines searched one at a time hold only
// the line end they end in, so the characters before are passed over in blocks.
bool LineStartFilter::mayMatch(std::u32string_view text, std::size_t start) const
{
    const std::size_t size = text.size();
    if (start > size)
        return true;
    if (start == 0 && mayBeginAt(text, 0))
        return true;
    // text[j] for j from `from` up to `before` is the character before a later start.
    const std::size_t from = std::max<std::size_t>(start, 1) - 1;
    const std::size_t before = size > 0 ? size - 1 : 0;
    for (std::size_t j = from; j < before;) {
        const std::size_t end = std::min(j + block, before);
        // The last stretch is looked at as the block that ends with it.
        const bool clear = end - j == block ? !blockHoldsLineBreak(text.data() + j)
                                            : before >= block && !blockHoldsLineBreak(text.data() + before - block);
        if (!clear) {
            for (std::size_t k = j; k < end; ++k) {
                if (isLineBreak(text[k]) && mayBeginAt(text, k + 1))
                    return true;
            }
        }
        j = end;
    }
    return false;
}
