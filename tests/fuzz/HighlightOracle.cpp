/*
 * Recomputes the segments of a highlighted line as a reference for the engine's answer. The
 * constructor has check() walk the definition's tree of contexts and settle whether a comparison
 * makes sense; callers ask applies() before they rely on highlight(). highlight() walks the top
 * level: next() finds the next hit, and region() works out how far it reaches and recurses into
 * its inner contexts. All levels append to one vector in line coordinates, while the searches of
 * an inner level run in the coordinates of its own piece of text.
 */
#include "HighlightOracle.h"

#include "highlight/CaptureGroupCounter.h"
#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "platform/CompiledRegex.h"
#include "platform/RegexSearch.h"
#include "platform/TextConvert.h"

namespace {

// The check and the walk both build their searches here, so a pattern that passed the check is
// searched with the same options.
RegexSearch searchFor(const std::u32string& pattern, bool caseSensitive)
{
    RegexSearch search(pattern);
    search.setDotMatchesAll(true);
    search.setCaseSensitive(caseSensitive);
    return search;
}

// Asks PCRE2 itself for the number of capture groups: (a)(?:b) gives 1. A failure gives -1, which
// cannot be taken for a pattern without groups. Case and dot options are left out because they do
// not change the count.
int realGroupCount(const std::u32string& pattern)
{
    const auto compiled = CompiledRegex::get(pattern, PCRE2_UTF | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF);
    std::uint32_t count = 0;
    if (!compiled->isValid() || pcre2_pattern_info(compiled->code(), PCRE2_INFO_CAPTURECOUNT, &count) != 0)
        return -1;
    return static_cast<int>(count);
}

// Constructs whose meaning changes when the pattern becomes one alternative among others.
bool meansTheSameInsideOthers(const std::u32string& pattern)
{
    // A plain scan over pairs of characters that does not follow character classes, so [(*] is
    // turned down too; that only costs a comparison.
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        const char32_t d = pattern[i + 1];
        if (c == U'\\') {
            // Group numbers shift when patterns are joined: in (x)|((a)\1) the \1 means the group
            // around x, no longer the one around a.
            if ((d >= U'0' && d <= U'9') || d == U'g' || d == U'k' || d == U'K')
                return false;
            // Without this step \(* (any number of parentheses) would be read as the start of a
            // verb.
            ++i; // the escaped character is no syntax
        } else if (c == U'(' && d == U'*') {
            return false;
        } else if (c == U'(' && d == U'?' && i + 2 < pattern.size()) {
            // One character decides, so harmless forms go as well: (?-i) is rejected along with
            // the relative call (?-1).
            const char32_t e = pattern[i + 2];
            if ((e >= U'0' && e <= U'9') || e == U'R' || e == U'&' || e == U'(' || e == U'+' || e == U'-' ||
                e == U'P')
                return false;
        }
    }
    return true;
}

// Records a region without inner contexts as one segment. Only a region that is exactly one blank,
// tab or line ending gets a kind of its own, and it keeps the colours but loses bold, italic and
// underline; two blanks stay styled text.
void appendLeaf(std::vector<SegmentRecord>& segments, const HighlightContext& context, const std::u32string& region,
                int offset)
{
    if (region.empty())
        return;
    int type = TextSegment::TypeText;
    if (region == U" ")
        type = TextSegment::TypeSpace;
    else if (region == U"\t")
        type = TextSegment::TypeTab;
    else if (region == U"\n" || region == U"\r" || region == U"\r\n")
        type = TextSegment::TypeEndOfLine;
    const bool styled = type == TextSegment::TypeText;
    segments.push_back({offset, static_cast<int>(region.size()), type, context.HighlightColor(),
                        context.BackgroundColor(), context.BackgroundColor() != 0, styled && context.Bold(),
                        styled && context.Italic(), styled && context.Underline(), false});
}

// For the stretches of a region that no inner context took. Unlike appendLeaf it leaves even a
// single blank as styled text.
void appendOwnStyle(std::vector<SegmentRecord>& segments, const HighlightContext& context, int offset, int length)
{
    segments.push_back({offset, length, TextSegment::TypeText, context.HighlightColor(), context.BackgroundColor(),
                        context.BackgroundColor() != 0, context.Bold(), context.Italic(), context.Underline(), false});
}

SegmentRecord placeholderRecord(const HighlightContext& context, int offset, int length)
{
    // The box colour is drawn by the placeholder itself; the segment has no background.
    return {offset, length, TextSegment::TypePlaceholder, context.HighlightColor(), 0, false,
            context.Bold(), context.Italic(), context.Underline(), true};
}

} // namespace

// Only a reference to the definition is kept, so the definition must outlive the oracle.
HighlightOracle::HighlightOracle(const HighlightDefinition& definition) : mDefinition(definition)
{
    check(definition.subContexts(), definition.searchPattern(), definition.contextSearchCaseSensitive());
}

// Checks one level and, through recursion, those below it. mApplies never goes back to true, while
// mReason holds the failure noted last.
void HighlightOracle::check(const Contexts& alternatives, const std::u32string& combined, bool caseSensitive)
{
    if (!mApplies)
        return;
    std::u32string joined;
    for (const auto& context : alternatives) {
        const std::u32string pattern = context->ContextSearchPattern();
        if (!joined.empty())
            joined += U'|';
        // Added whether or not it compiles alone, because the comparison after the loop is with
        // the whole combined pattern.
        joined += U'(' + pattern + U')';
        if (searchFor(pattern, caseSensitive).isValid()) {
            if (!meansTheSameInsideOthers(pattern) || realGroupCount(pattern) != CaptureGroupCounter::count(pattern)) {
                mApplies = false;
                mReason = "pattern " + TextConvert::toUtf8(pattern) + " means something else among others";
                return;
            }
        }
        // The end pattern takes the case rule of the level that holds the context, as in region();
        // the inner contexts take the context's own.
        if (context->isBlockContext() && !searchFor(context->EndRegEx(), caseSensitive).isValid()) {
            mApplies = false;
            mReason = "end pattern " + TextConvert::toUtf8(context->EndRegEx()) + " does not compile";
            return;
        }
        if (context->isBlockContext() && !meansTheSameInsideOthers(context->EndRegEx())) {
            mApplies = false;
            mReason = "end pattern " + TextConvert::toUtf8(context->EndRegEx()) + " is not plain";
            return;
        }
        check(context->subContexts(), context->searchPattern(), context->caseSensitive());
    }
    if (joined != combined) {
        mApplies = false;
        mReason = "combined pattern " + TextConvert::toUtf8(combined) + " is not its alternatives joined";
    }
}

std::optional<HighlightOracle::Hit> HighlightOracle::next(const Contexts& alternatives,
                                                          const std::u32string& combined, bool caseSensitive,
                                                          const std::shared_ptr<const std::u32string>& text,
                                                          int from) const
{
    // Only for its failure: a combined search that meets the match limit raises here too.
    searchFor(combined, caseSensitive).search(text, from);
    std::optional<Hit> best;
    for (std::size_t k = 0; k < alternatives.size(); ++k) {
        RegexSearch search = searchFor(alternatives[k]->ContextSearchPattern(), caseSensitive);
        if (!search.isValid())
            continue;
        const auto match = search.search(text, from);
        // The strict comparison keeps the first listed on a tie: with a before ab, the text "ab"
        // gives alternative 0 with length 1.
        if (match && (!best || match->start() < best->match->start()))
            best = Hit{k, std::make_shared<RegexMatch>(*match)};
    }
    return best;
}

std::shared_ptr<HighlightContext> HighlightOracle::highlight(const std::u32string& text,
                                                             std::vector<SegmentRecord>& segments,
                                                             const std::shared_ptr<HighlightContext>& startContext) const
{
    const auto subject = std::make_shared<const std::u32string>(text);
    const int textLength = static_cast<int>(text.size());
    const Contexts& alternatives = mDefinition.subContexts();
    const bool caseSensitive = mDefinition.contextSearchCaseSensitive();
    std::shared_ptr<HighlightContext> open;
    // e is where the segments made so far end, position where the next search starts. They part
    // after an empty match, which moves only position ahead.
    int e = 0;
    int position = 0;
    const auto appendDefault = [&](int offset, int length) {
        segments.push_back({offset, length, TextSegment::TypeText, mDefinition.DefaultColor(), 0, false, false, false,
                            false, false});
    };

    // The block was opened on a line above, so there is no start match here: length 0 at offset 0,
    // and its end is searched from the first character.
    if (startContext) {
        int end = 0;
        if (region(*startContext, caseSensitive, subject, 0, 0, 0, position, segments, end))
            open = startContext;
        e = end;
    }
    const std::u32string& combined = mDefinition.searchPattern();
    for (auto hit = next(alternatives, combined, caseSensitive, subject, position); hit;
         hit = next(alternatives, combined, caseSensitive, subject, position)) {
        const RegexMatch& match = *hit->match;
        const int start = match.start();
        // An empty match at 3 continues at 4; searching from 3 again would find it for ever.
        position = match.length() > 0 ? match.end() : match.end() + 1;
        if (start > e)
            appendDefault(e, start - e);
        e = start;
        // An empty match is the first group's, the built-in white-space context's: it colours nothing.
        if (match.length() == 0)
            continue;
        const HighlightContext& context = *alternatives[hit->alternative];
        if (context.isPlaceholder) {
            segments.push_back(placeholderRecord(context, e, match.length()));
            e = match.end();
            continue;
        }
        int end = e;
        // For a block, region() overwrites the position set above, so the search goes on behind
        // the block's end and not behind its start match.
        if (region(context, caseSensitive, subject, match.length(), e, 0, position, segments, end))
            open = alternatives[hit->alternative];
        e = end;
    }
    if (textLength > e)
        appendDefault(e, textLength - e);
    return open;
}

bool HighlightOracle::region(const HighlightContext& context, bool levelCaseSensitive,
                             const std::shared_ptr<const std::u32string>& text, int matchLength, int offset,
                             int lineOffset, int& position, std::vector<SegmentRecord>& segments, int& regionEnd) const
{
    const int textLength = static_cast<int>(text->size());
    regionEnd = offset + matchLength;
    bool open = false;
    if (context.isBlockContext()) {
        RegexSearch endSearch = searchFor(context.EndRegEx(), levelCaseSensitive);
        // The end is settled before any inner search, so an end mark inside what would be a nested
        // block still closes this one.
        const auto end = endSearch.search(text, regionEnd);
        if (end) {
            regionEnd = end->end();
            position = regionEnd > offset ? regionEnd : endSearch.startPosition();
        } else {
            // With position at the end of the text, the calling level finds no further text to
            // colour.
            regionEnd = textLength;
            position = textLength;
            open = true;
        }
    }

    const int regionStart = lineOffset + offset;
    const int regionLength = regionEnd - offset;
    const std::u32string piece = text->substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(regionLength));
    if (context.isLeaf()) {
        appendLeaf(segments, context, piece, regionStart);
        return open;
    }

    // Inner patterns search this copy, so anchors and lookbehinds see the region's edges as the
    // edges of the text.
    const auto inner = std::make_shared<const std::u32string>(piece);
    const Contexts& alternatives = context.subContexts();
    int y = 0;
    int innerPosition = 0;
    const std::u32string& combined = context.searchPattern();
    for (auto hit = next(alternatives, combined, context.caseSensitive(), inner, innerPosition); hit;
         hit = next(alternatives, combined, context.caseSensitive(), inner, innerPosition)) {
        const RegexMatch& match = *hit->match;
        const int p = match.start();
        innerPosition = match.length() > 0 ? match.end() : match.end() + 1;
        if (p > y)
            appendOwnStyle(segments, context, regionStart + y, p - y);
        y = p;
        if (match.length() == 0)
            continue;
        const HighlightContext& sub = *alternatives[hit->alternative];
        if (sub.isPlaceholder) {
            segments.push_back(placeholderRecord(sub, regionStart + p, match.length()));
            y = match.end();
            continue;
        }
        int subEnd = p;
        // The answer is dropped: an inner block without an end stops with this piece, and only a
        // top-level context or the start context is carried to the next line. regionStart is
        // passed on so that nested offsets still count from the start of the line.
        region(sub, context.caseSensitive(), inner, match.length(), p, regionStart, innerPosition, segments, subEnd);
        y = subEnd;
    }
    if (regionLength > y)
        appendOwnStyle(segments, context, regionStart + y, regionLength - y);
    return open;
}
