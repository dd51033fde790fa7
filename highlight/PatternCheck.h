#pragma once

#include <map>
#include <string>

class HighlightContext;
class HighlightDefinition;

// Checks, once when a syntax definition has been read, that every pattern it will search can be
// searched: each compiles, and each piece that is spliced into a combined pattern stays inside the
// group it is put in there. A piece that compiles alone may still reach out of that group: ")|("
// does not compile alone, but "\Qabc", "(?x)a#" or "(*CR)a" do and then swallow or break what
// follows them. So a piece must compile alone and, wrapped as "(?:piece)", compile with the same
// capture groups. Pieces joined without a group of their own ("\b(if|then)\b") must give the joined
// pattern exactly their groups plus the one around them, so an option in one piece cannot comment
// out the others. Patterns that are never searched (the keywords of a context that has a start
// pattern, say) are not checked.
//
// Raises QuorvelException naming the first pattern that fails. Used on a definition that is not
// shared yet, on the reading thread.
class PatternCheck {
public:
    static void check(const HighlightDefinition& definition);

private:
    // The capture groups of the pattern with which a context joins its owner's combined pattern;
    // checks that pattern, the context's own combined pattern and its end pattern on the way.
    int contextPattern(const HighlightContext& context);
    // A pattern written in the file that joins a combined pattern; answers its capture groups.
    static int piece(const std::u32string& pattern);
    // Pieces joined as alternatives in one group: groups must be that group plus the pieces' own.
    static void joined(const std::u32string& pattern, int groups);
    // A pattern searched on its own (markers, end patterns) or a combined one made of checked parts.
    static int compiles(const std::u32string& pattern);

    std::map<const HighlightContext*, int> m_checked; // contexts are shared (white space, placeholders)
};
