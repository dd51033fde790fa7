#pragma once

#include "SegmentRecord.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HighlightContext;
class HighlightDefinition;
class RegexMatch;

// A second highlighting of a line that finds the next piece with one search per alternative
// instead of the definition's combined patterns, and takes the alternative that matches first
// (the earliest, then the first listed): what the combined pattern's leftmost-first search means.
// The walk over the pieces is the engine's own; only how a piece is found and attributed
// differs, so any disagreement is the combined pattern's or its group numbers' doing.
//
// It applies only to definitions whose patterns mean alone what they mean inside the combined
// one: every level's combined pattern is exactly its alternatives joined; an alternative that
// compiles alone has as many groups as the definition counts for it and refers to no group by
// number (back references, recursion, conditions), moves no match start (\K) and holds no
// backtracking verb; every end pattern compiles. An alternative that does not compile alone
// takes no part: a definition must not let such a pattern colour anything or disturb the others.
class HighlightOracle {
public:
    explicit HighlightOracle(const HighlightDefinition& definition);

    bool applies() const { return mApplies; }
    // Why not, for the failure message of a target that expected it to apply.
    const std::string& reason() const { return mReason; }

    // Like HighlightDefinition::Highlight: segments of text (which is searched as given) from
    // startContext; answers the block context still open at its end. Raises RegexException when
    // a search gives up - its own, or the combined one the engine makes at the same place, since
    // the engine then stops its walk where this cannot follow.
    std::shared_ptr<HighlightContext> highlight(const std::u32string& text, std::vector<SegmentRecord>& segments,
                                                const std::shared_ptr<HighlightContext>& startContext) const;

private:
    struct Hit {
        std::size_t alternative;
        std::shared_ptr<RegexMatch> match;
    };
    using Contexts = std::vector<std::shared_ptr<HighlightContext>>;

    void check(const Contexts& alternatives, const std::u32string& combined, bool caseSensitive);
    std::optional<Hit> next(const Contexts& alternatives, const std::u32string& combined, bool caseSensitive,
                            const std::shared_ptr<const std::u32string>& text, int from) const;
    // HighlightContext::Highlight; position is the search position of the level that found it.
    bool region(const HighlightContext& context, bool levelCaseSensitive,
                const std::shared_ptr<const std::u32string>& text, int matchLength, int offset, int lineOffset,
                int& position, std::vector<SegmentRecord>& segments, int& regionEnd) const;

    const HighlightDefinition& mDefinition;
    bool mApplies = true;
    std::string mReason;
};
