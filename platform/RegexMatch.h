#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One match of a search: the whole match (sub-expression 0) and each group up to the
// highest-numbered one that took part. Offsets are characters of the searched text.
class RegexMatch {
public:
    RegexMatch(std::shared_ptr<const std::u32string> subject, std::vector<int> offsets);
    // A match in a text that the match does not keep (a document's buffer): the text must stay
    // as it is while the match is read.
    RegexMatch(std::u32string_view subject, std::vector<int> offsets);

    // The whole match plus each group up to the highest one that took part.
    int subExpressionCount() const { return static_cast<int>(m_offsets.size() / 2); }
    // The text of a sub-expression; empty for a group that took no part or does not exist.
    std::u32string subExpressionString(int index) const;
    // The start of a sub-expression; -1 for a group that took no part or does not exist.
    int subExpressionStart(int index) const;
    int subExpressionLength(int index) const;

    std::u32string text() const { return subExpressionString(0); }
    int start() const { return m_offsets[0]; }
    int length() const { return m_offsets[1] - m_offsets[0]; }
    int end() const { return m_offsets[1]; }
    // The text that was searched.
    std::u32string_view subject() const { return m_text; }

private:
    bool tookPart(int index) const;

    std::shared_ptr<const std::u32string> m_subject; // keeps m_text alive; null for a text kept elsewhere
    std::u32string_view m_text;
    std::vector<int> m_offsets; // start and end of each sub-expression; -1 when unset
};
