/*
 * Colours lines, finds symbols and tests block and continuation markers for one syntax definition.
 * Contexts and symbol kinds are each stored in a list and joined to a combined pattern in the same
 * step, so the number of the alternative that matched is also the index of its owner in the list.
 * Highlight walks a line from match to match and lets the owning context colour its piece; the
 * context it returns is what the next line starts in. OpenContextAtEnd takes the same top-level
 * steps without making segments, so a change to how one walk advances must be made in the other
 * too.
 */
#include "highlight/HighlightDefinition.h"

#include "highlight/MarkerScreen.h"
#include "highlight/StoppedWalkTail.h"
#include "platform/CaseFold.h"
#include "platform/RegexException.h"
#include "textmodel/SegmentList.h"
#include "textmodel/TextPlaceholder.h"
#include "textmodel/TextSegment.h"

#include <algorithm>
#include <cmath>

namespace {

// Just these six characters count; a no-break space, for one, is not trimmed.
bool isWhiteSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\v' || c == U'\f';
}

// Moves both bounds inward, then copies once. For "  Foo " first stops at 2 and last at 5, which
// leaves the three characters "Foo".
std::u32string trimmed(std::u32string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isWhiteSpace(text[first]))
        ++first;
    // The test against first ends the scan on text that is all blanks: there first has already
    // reached last, and the result is empty.
    while (last > first && isWhiteSpace(text[last - 1]))
        --last;
    return std::u32string(text.substr(first, last - first));
}

} // namespace

// White space goes in before anything the reader adds, so it is alternative 0 and the first entry
// of mSubContexts, where Highlight looks for its shortcut.
HighlightDefinition::HighlightDefinition()
{
    auto whitespace = std::make_shared<HighlightContext>(false, false);
    // Pattern and name are set before addContext, which takes the search pattern at once.
    whitespace->setEntryRegEx(HighlightContext::WhitespacePattern);
    whitespace->setName(HighlightContext::WhitespaceName);
    addContext(whitespace);
}

// The flag serves those who ask for it later, the combined pattern serves the search itself; both
// must change together. The symbol pattern keeps its own setting.
void HighlightDefinition::setCaseSensitive(bool value)
{
    _caseSensitive = value;
    mContextPattern.setCaseSensitive(value);
}

// The list is new but the contexts in it are shared, so changing the style of one changes this
// definition.
std::vector<std::shared_ptr<HighlightContext>> HighlightDefinition::Contexts() const
{
    std::vector<std::shared_ptr<HighlightContext>> result;
    for (const auto& context : mSubContexts) {
        if (!CaseFold::equals(context->Name(), HighlightContext::WhitespaceName))
            result.push_back(context);
    }
    return result;
}

std::vector<std::u32string> HighlightDefinition::Keywords() const
{
    std::vector<std::u32string> words;
    for (const auto& context : mSubContexts)
        context->ListKeywords(words);
    // Orders by the folded spelling, and being stable it leaves words that differ only in case in
    // the order of their contexts: End, begin, end becomes begin, End, end. Duplicates stay.
    std::stable_sort(words.begin(), words.end(), [](const std::u32string& a, const std::u32string& b) {
        return CaseFold::fold(a) < CaseFold::fold(b);
    });
    return words;
}

bool HighlightDefinition::SupportsCodeBlocks() const
{
    return !mBlockStartDef.isEmpty() && !mBlockEndDef.isEmpty();
}

void HighlightDefinition::addContext(const std::shared_ptr<HighlightContext>& context)
{
    if (!context)
        return;
    // This and the append below must stay paired and in the same order. If one ran without the
    // other, every later match would be given to the wrong context.
    mSubContexts.push_back(context);
    // A context gets the placeholder context known at this moment, so that one has to be set on
    // the definition first. The placeholder context is not handed to itself.
    if (context != mPlaceholderContextDef)
        context->setPlaceholderContextDef(mPlaceholderContextDef);
    mContextPattern.append(context->ContextSearchPattern(), context->searchKeywords());
}

void HighlightDefinition::addSymbol(const std::shared_ptr<SymbolsDefinition>& kind)
{
    if (!kind)
        return;
    // Pairs the kind with its alternative as addContext does: ScanSymbols uses the number of the
    // match as an index into this list.
    mSymbols.push_back(kind);
    mSymbolPattern.append(kind->EntryRegex());
}

// For callers that keep plain vectors: runs the walk into a compact list of its own, then appends
// the resulting objects behind whatever segments already holds.
std::shared_ptr<HighlightContext> HighlightDefinition::Highlight(
    const std::u32string& text, std::vector<std::shared_ptr<TextSegment>>& segments,
    std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
    const std::shared_ptr<HighlightContext>& startContext) const
{
    SegmentList made;
    const auto open = Highlight(std::u32string_view(text), made, placeholders, startContext);
    const SegmentList::Objects& objects = made;
    // Reached only when the walk has returned, so a RegexException leaves the caller's segments as
    // they were.
    segments.insert(segments.end(), objects.begin(), objects.end());
    return open;
}

// Two positions drive the walk: e is the end of the text already covered by segments, from is
// where the next search starts. They can differ, and text between e and the next piece becomes a
// default run before e moves on.
std::shared_ptr<HighlightContext> HighlightDefinition::Highlight(
    std::u32string_view text, SegmentList& segments, std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
    const std::shared_ptr<HighlightContext>& startContext) const
{
    const int textLength = static_cast<int>(text.size());
    const SegmentStyles::Style defaultStyle{_defaultColor, 0, false, false, false};
    const std::uint32_t defaultLook = mDefaultLook.of(defaultStyle);
    HighlightContext::Output out{segments, placeholders, CombinedPattern::threadMatchData()};
    std::shared_ptr<HighlightContext> open;
    bool pending = startContext != nullptr;
    int e = 0; // where the next run in the default colour starts

    // What the walk has finished: the text before doneOffset and the segments and placeholders made
    // for it. A search that meets the match limit ends the walk; what the unfinished step made is
    // taken back, and the rest of the line is default text.
    int doneOffset = 0;
    // Counts from the present sizes, not from zero: the lists may hold entries from before this
    // call, and taking back a step must not touch them.
    std::size_t doneSegments = segments.size();
    std::size_t donePlaceholders = placeholders.size();
    const bool caseSensitive = mContextPattern.caseSensitive();
    // The shortcut for blanks needs a first context that is a plain leaf; with anything else this
    // is null and blanks go through the ordinary search.
    const HighlightContext* blanks =
        !mSubContexts.empty() && mSubContexts.front()->isPlainLeaf() ? mSubContexts.front().get() : nullptr;
    try {
        int from = 0; // where the next search starts
        CombinedPattern::Cursor cursor;
        std::optional<CombinedPattern::Match> match;
        // With an open start context there is no search yet, since that context has to colour its
        // part before top-level matches count.
        if (!pending)
            match = mContextPattern.next(text, from, out.data, cursor);
        while (pending || match) {
            const std::shared_ptr<HighlightContext>* owner = &startContext;
            int start = 0;
            int matchEnd = 0;
            if (pending) {
                // The open block context colours the line from its first character and searches its
                // end from there.
                pending = false;
            } else {
                // A search goes on after its match, and one character further after an empty one.
                from = match->end > match->start ? match->end : match->end + 1;
                const int k = match->alternative;
                if (k < 0) {
                    // The group numbers disagree with the pattern: the rest is default text.
                    StoppedWalkTail::append(segments, text, e, textLength, 0, defaultStyle);
                    return open;
                }
                // A pointer to the shared pointer avoids a copy for each match, while the context
                // can still be stored in open below.
                owner = &mSubContexts[static_cast<std::size_t>(k)];
                start = match->start;
                matchEnd = match->end;
            }
            const HighlightContext& context = **owner;
            // Fills the gap before the match: with e at 3 and a match at 7, a default run of 4
            // characters starts at 3.
            if (start > e)
                segments.appendRun(e, start - e, TextSegment::TypeText, defaultStyle, defaultLook);
            e = start;
            if (!context.isPlaceholder) {
                int end = e;
                // The context makes the segments of its piece, puts the piece's end into end and
                // can move from past it. True means that the piece is still open when the text
                // ends.
                if (context.Highlight(text, e, matchEnd, 0, caseSensitive, from, out, end))
                    open = *owner;
                e = end;
            } else {
                auto placeholder = std::make_shared<TextPlaceholder>(
                    e, match->end - match->start, match->labelStart, match->labelLength, context.HighlightColor(),
                    context.BackgroundColor(), context.Bold(), context.Italic(), context.Underline());
                // The same placeholder object goes into both lists, so a later change to it is
                // seen through either.
                segments.appendPlaceholder(placeholder);
                placeholders.push_back(std::move(placeholder));
                e = match->end;
            }
            // Blanks are most of a line's pieces: while the next search would answer one for the
            // white-space context, it is coloured right here.
            if (blanks) {
                // A length of 0 ends the loop. Two blanks at 4 make one piece and bring both from
                // and e to 6, ready for the next search.
                while (const int length = mContextPattern.whitespaceAt(text, from)) {
                    // An empty match moves from one character further than e; that skipped
                    // character has to become default text before the blanks are added.
                    if (from > e)
                        segments.appendRun(e, from - e, TextSegment::TypeText, defaultStyle, defaultLook);
                    blanks->appendPlainPiece(segments, HighlightContext::pieceOf(text, from, length), from);
                    from += length;
                    e = from;
                }
            }
            // The step is recorded before the next search because that search can throw, and this
            // finished step must then survive.
            doneOffset = e;
            doneSegments = segments.size();
            donePlaceholders = placeholders.size();
            match = mContextPattern.next(text, from, out.data, cursor);
        }
    } catch (const RegexLimitException&) {
        // Removes the segments and placeholders of the unfinished step before filling in from
        // doneOffset. Without this, text that a context had partly coloured would be covered
        // twice.
        segments.truncate(doneSegments);
        placeholders.resize(donePlaceholders);
        StoppedWalkTail::append(segments, text, doneOffset, textLength, 0, defaultStyle);
        return open;
    }
    // What follows the last match is default text; a line with no match at all becomes one run
    // here.
    if (textLength > e)
        segments.appendRun(e, textLength - e, TextSegment::TypeText, defaultStyle, defaultLook);
    return open;
}

// Only from matters between steps, and it must advance exactly as in Highlight, or the two would
// find different matches.
std::shared_ptr<HighlightContext> HighlightDefinition::OpenContextAtEnd(
    std::u32string_view text, const std::shared_ptr<HighlightContext>& startContext, bool (*stopped)()) const
{
    CompiledRegex::MatchData& data = CombinedPattern::threadMatchData();
    const bool caseSensitive = mContextPattern.caseSensitive();
    std::shared_ptr<HighlightContext> open;
    int from = 0;
    int end = 0; // where a piece ends: Highlight's business, not this walk's
    try {
        // Looks for the end of the start context from the beginning of the text; from then stands
        // where the top-level searches take over.
        if (startContext && startContext->findEnd(text, 0, 0, caseSensitive, data, from, end))
            open = startContext;
        CombinedPattern::Cursor cursor;
        while (const std::optional<CombinedPattern::Match> match = mContextPattern.next(text, from, data, cursor)) {
            // An empty match at 5 sends the next search to 6; starting again at 5 would find it
            // forever.
            from = match->end > match->start ? match->end : match->end + 1;
            if (match->alternative < 0 || (stopped && stopped()))
                break; // the rest is default text, or nobody waits for the answer any more
            const std::shared_ptr<HighlightContext>& context = mSubContexts[static_cast<std::size_t>(match->alternative)];
            // The index is good because negative alternatives have left the loop above. A
            // placeholder cannot stay open, and from has already been moved past it.
            if (!context->isPlaceholder && context->findEnd(text, match->start, match->end, caseSensitive, data, from, end))
                open = context;
        }
    } catch (const RegexLimitException&) {
        // The walk ends there, as Highlight's does, with what was open before.
    }
    return open;
}

std::vector<std::shared_ptr<HighlightContext>> HighlightDefinition::lineSpanningContexts() const
{
    std::vector<std::shared_ptr<HighlightContext>> result;
    for (const auto& context : mSubContexts) {
        if (!context->isPlaceholder && context->isBlockContext())
            result.push_back(context);
    }
    return result;
}

std::shared_ptr<SymbolTable> HighlightDefinition::ScanSymbols(std::u32string_view text) const
{
    // Without symbol kinds there is nothing to search for, so the combined pattern is not used at
    // all.
    if (mSymbols.empty())
        return nullptr;
    std::shared_ptr<SymbolTable> table;
    CompiledRegex::MatchData& data = CombinedPattern::threadMatchData();
    // A search that meets the match limit ends the scan; what was found before it stays.
    auto next = [&](int start) -> std::optional<CombinedPattern::Match> {
        // Turning the exception into "no match" lets the loop end in the ordinary way, with the
        // table intact.
        try {
            return mSymbolPattern.next(text, start, data);
        } catch (const RegexLimitException&) {
            return std::nullopt;
        }
    };
    // The step sits in the loop header so that the continue for blank names also moves on to the
    // next match.
    for (auto match = next(0); match; match = next(match->end > match->start ? match->end : match->end + 1)) {
        const int k = match->alternative;
        if (k < 0)
            break; // the group numbers disagree with the pattern: keep what was found
        std::u32string name = trimmed(text.substr(static_cast<std::size_t>(match->start),
                                                  static_cast<std::size_t>(match->end - match->start)));
        // A match made only of blanks trims to nothing and names no symbol.
        if (name.empty())
            continue;
        if (!table)
            table = std::make_shared<SymbolTable>();
        // A later symbol of the same name replaces the earlier one; the key keeps the spelling of
        // the name it holds.
        table->remove(name);
        // The offset is where the whole match starts, blanks included: a match "  Foo" at 4 is
        // stored as Foo with offset 4.
        table->set(name, std::make_shared<DocumentSymbol>(name, match->start,
                                                          mSymbols[static_cast<std::size_t>(k)]->Type()));
    }
    // Callers get nil and never an empty table.
    if (!table || table->isEmpty())
        return nullptr;
    return table;
}

int HighlightDefinition::IsBlockStart(std::u32string_view text, const std::u32string& state,
                                      std::u32string& newState) const
{
    // Set first, so that both early returns below leave the state unchanged.
    newState = state;
    const std::vector<BlockMarker>* markers = mBlockStartDef.find(state);
    if (!markers)
        return 0;
    // The markers are tried in list order, so when several would hit, the earliest decides both
    // the new state and the step.
    const int hit = MarkerScreen::firstHit(*markers, text);
    if (hit < 0)
        return 0;
    const BlockMarker& marker = (*markers)[static_cast<std::size_t>(hit)];
    // Comes after the lookup by state on purpose: when both parameters are one object, this
    // assignment overwrites the key.
    if (marker.hasNewState)
        newState = marker.newState;
    return indentStep(marker.indent);
}

// Works like IsBlockStart on the table of end markers, but reports only whether one hit; an end
// marker's indent plays no part here.
bool HighlightDefinition::IsBlockEnd(std::u32string_view text, const std::u32string& state,
                                     std::u32string& newState) const
{
    newState = state;
    const std::vector<BlockMarker>* markers = mBlockEndDef.find(state);
    if (!markers)
        return false;
    const int hit = MarkerScreen::firstHit(*markers, text);
    if (hit < 0)
        return false;
    const BlockMarker& marker = (*markers)[static_cast<std::size_t>(hit)];
    if (marker.hasNewState)
        newState = marker.newState;
    return true;
}

int HighlightDefinition::IsLineContinuation(std::u32string_view text) const
{
    // The check must precede front(), which is undefined on an empty vector.
    if (mLineContinuationDef.empty())
        return 0;
    const LineContinuationMarker& first = mLineContinuationDef.front();
    return MarkerScreen::hits(first.pattern, text) ? indentStep(first.indent) : 0;
}

int HighlightDefinition::LineContinuationIndent() const
{
    const std::vector<BlockMarker>* markers = mBlockStartDef.find(std::u32string());
    // A state can be in the table with an empty list, so finding it is not enough before front()
    // is called.
    if (!markers || markers->empty())
        return 0;
    return indentStep(markers->front().indent);
}
