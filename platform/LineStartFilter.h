#pragma once

#include "platform/RegexTree.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// A quick and exact "no" for a pattern whose every match starts a line, such as a syntax
// definition's symbol and block patterns ("^[ \t]*(?:Sub|Function)\b..."), which are searched
// in every line. Such a match can only start where a line does, and there, after the run of
// blanks the pattern may begin with, only with a character it knows. Telling that takes a look
// at a few characters, where the engine's call costs hundreds of instructions before it tries
// anything.
class LineStartFilter {
public:
    // Nothing for a pattern the filter cannot tell about; caseless and dotAll as it is compiled.
    static std::optional<LineStartFilter> of(std::u32string_view pattern, bool caseless, bool dotAll,
                                             int captureCount);

    // False only where a search of text from start finds no match.
    bool mayMatch(std::u32string_view text, std::size_t start) const;
    // The same from the start of a text that holds no CR or LF (see holdsLineBreak), where no other
    // line starts: a look at its first characters, however long it is.
    bool mayMatchLine(std::u32string_view line) const { return mayBeginAt(line, 0); }
    // What a line's first character alone tells: where mayMatchLine says yes for a line that begins
    // with an ASCII character, the character is in this set. An empty line is never said yes to.
    RegexTree::CharSet lineBeginnings() const;

    // Whether text holds a CR or LF, where further lines start.
    static bool holdsLineBreak(std::u32string_view text);

private:
    // One way a match can begin: `skip` between min and max times (the pattern's leading repeat,
    // none when max is 0), then a character of `first`. The two sets share no character, so a
    // match takes every skipped character there is, up to max.
    struct Lead {
        RegexTree::CharSet skip;
        int min = 0;
        int max = 0;
        RegexTree::CharSet first;
    };
    static bool addLeads(const RegexTree& tree, const RegexTree::Sequence& s, std::vector<Lead>& leads);
    static bool mayBeginWith(const Lead& lead, const char32_t* text, std::size_t size);
    bool mayBeginAt(std::u32string_view text, std::size_t at) const;

    std::vector<Lead> m_leads;
};
