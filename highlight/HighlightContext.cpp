#include "highlight/HighlightContext.h"

#include "highlight/StoppedWalkTail.h"
#include "platform/CaseFold.h"
#include "textmodel/SegmentList.h"
#include "textmodel/TextPlaceholder.h"
#include "textmodel/TextSegment.h"

const std::u32string HighlightContext::WhitespaceName = U"fieldwhitespace";
const std::u32string HighlightContext::WhitespacePattern = U"([ ]|\\t|\\x0A|(?:\\x0D\\x0A?))";

namespace {

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\v' || c == U'\f';
}

// prefix + the parts joined by "|" + suffix. Built by appending: GCC 12 warns falsely
// (-Wrestrict) about the temporaries of chained string additions.
std::u32string alternation(const std::u32string& prefix, const std::vector<std::u32string>& parts,
                           const std::u32string& suffix)
{
    std::u32string result = prefix;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += U'|';
        result += parts[i];
    }
    result += suffix;
    return result;
}

} // namespace

HighlightContext::HighlightContext(bool caseSensitive, bool withWhitespace)
{
    mPattern.setCaseSensitive(caseSensitive);
    if (withWhitespace) {
        auto whitespace = std::make_shared<HighlightContext>(false, false);
        whitespace->setEntryRegEx(WhitespacePattern);
        whitespace->setName(WhitespaceName);
        addSubContext(whitespace);
    }
}

std::vector<std::shared_ptr<HighlightContext>> HighlightContext::Contexts() const
{
    std::vector<std::shared_ptr<HighlightContext>> result;
    for (const auto& sub : mSubContexts) {
        if (!CaseFold::equals(sub->Name(), WhitespaceName))
            result.push_back(sub);
    }
    return result;
}

void HighlightContext::ListKeywords(std::vector<std::u32string>& list) const
{
    list.insert(list.end(), mKeywords.begin(), mKeywords.end());
    for (const auto& sub : mSubContexts)
        sub->ListKeywords(list);
}

void HighlightContext::addKeyword(const std::u32string& word)
{
    if (!word.empty())
        mKeywords.push_back(word);
}

void HighlightContext::addRegEx(const std::u32string& pattern)
{
    if (!pattern.empty())
        mRegexes.push_back(pattern);
}

void HighlightContext::addSubContext(const std::shared_ptr<HighlightContext>& context)
{
    if (!context)
        return;
    mSubContexts.push_back(context);
    _contextPattern.clear();
    _subContextPattern.clear();
    mPattern.append(context->ContextSearchPattern(), context->searchKeywords());
}

std::u32string HighlightContext::KeywordsPattern(const std::vector<std::u32string>& keywords)
{
    return alternation(U"\\b(", keywords, U")\\b");
}

std::u32string HighlightContext::ContextSearchPattern() const
{
    if (!mStartRegex.empty())
        return mStartRegex;
    if (!mEntryRegex.empty())
        return mEntryRegex;
    if (_contextPattern.empty()) {
        if (!mKeywords.empty())
            _contextPattern = KeywordsPattern(mKeywords);
        else if (!mRegexes.empty())
            _contextPattern = alternation(U"(", mRegexes, U")");
        else
            _contextPattern = subContextPattern();
    }
    return _contextPattern;
}

std::u32string HighlightContext::subContextPattern() const
{
    if (_subContextPattern.empty() && !mSubContexts.empty()) {
        std::vector<std::u32string> patterns;
        for (const auto& sub : mSubContexts)
            patterns.push_back(sub->ContextSearchPattern());
        _subContextPattern = alternation(U"(", patterns, U")");
    }
    return _subContextPattern;
}

bool HighlightContext::isBlockContext() const
{
    if (!mEndRegex)
        return false;
    for (const char32_t c : mStartRegex) {
        if (!isBlank(c))
            return true;
    }
    return false;
}

std::shared_mutex& HighlightContext::styleLock()
{
    static std::shared_mutex lock;
    return lock;
}

void HighlightContext::setBackgroundColor(Color color)
{
    const std::unique_lock lock(styleLock());
    applyBackgroundColor(color);
    s_styleChanges.fetch_add(1, std::memory_order_acq_rel);
}

void HighlightContext::applyBackgroundColor(Color color)
{
    mBackgroundcolor = color;
    forgetLooks();
    if (!mSubContexts.empty() && CaseFold::equals(mSubContexts.front()->Name(), WhitespaceName))
        mSubContexts.front()->applyBackgroundColor(color);
    mHasbackgroundcolor = color != 0;
}

std::u32string HighlightContext::EndRegEx() const
{
    return mEndRegex ? mEndRegex->pattern() : std::u32string();
}

void HighlightContext::setEndRegEx(const std::u32string& pattern)
{
    if (pattern.empty()) {
        mEndRegex.reset();
        mEndRegexCaseSensitive.reset();
        return;
    }
    // The end is searched with the options of the search it continues (its enclosing context's or
    // the definition's): the dot matches everything there, and letter case is either way.
    mEndRegex.emplace(pattern);
    mEndRegex->setDotMatchesAll(true);
    mEndRegexCaseSensitive.emplace(pattern);
    mEndRegexCaseSensitive->setDotMatchesAll(true);
    mEndRegexCaseSensitive->setCaseSensitive(true);
}

void HighlightContext::setPlaceholderContextDef(const std::shared_ptr<HighlightContext>& placeholder)
{
    if (mPlaceholderContextDef || !placeholder)
        return;
    mPlaceholderContextDef = placeholder;
    addSubContext(placeholder);
    // The built-in white-space context takes one blank, tab or line end, where no placeholder
    // fits; given one, it would colour its piece as plain text, and a tab would no longer be drawn
    // as a tab nor a line end marked as one.
    for (const auto& sub : mSubContexts) {
        if (sub != placeholder && !CaseFold::equals(sub->Name(), WhitespaceName))
            sub->setPlaceholderContextDef(placeholder);
    }
}

void HighlightContext::appendOwnStyleSlowly(SegmentList& segments, int offset, int length) const
{
    const SegmentStyles::Style style = ownStyle();
    segments.appendRun(offset, length, TextSegment::TypeText, style, mOwnLook.of(style));
}

void HighlightContext::appendLeafSlowly(SegmentList& segments, std::u32string_view region, int offset) const
{
    const int length = static_cast<int>(region.size());
    int kind = -1;
    if (length == 1) {
        switch (region[0]) {
        case U' ':
            kind = TextSegment::TypeSpace;
            break;
        case U'\t':
            kind = TextSegment::TypeTab;
            break;
        case U'\n':
        case U'\r':
            kind = TextSegment::TypeEndOfLine;
            break;
        default:
            break;
        }
    } else if (length == 2 && region[0] == U'\r' && region[1] == U'\n') {
        kind = TextSegment::TypeEndOfLine;
    }
    if (length == 0)
        return;
    if (kind < 0) {
        appendOwnStyle(segments, offset, length);
        return;
    }
    const SegmentStyles::Style style = markStyle();
    segments.appendRun(offset, length, kind, style, mMarkLook.of(style));
}

void HighlightContext::appendWithMarks(SegmentList& segments, std::u32string_view region, int regionStart,
                                       const HighlightContext& marks) const
{
    const int regionLength = static_cast<int>(region.size());
    int y = 0; // where the next run in this context's own style starts
    for (int p = 0; p < regionLength;) {
        const int length = CombinedPattern::whitespaceMatchLength(region, static_cast<std::size_t>(p));
        if (length == 0) {
            ++p;
            continue;
        }
        if (p > y)
            appendOwnStyle(segments, regionStart + y, p - y);
        marks.appendLeaf(segments, pieceOf(region, p, length), regionStart + p);
        p += length;
        y = p;
    }
    if (regionLength > y)
        appendOwnStyle(segments, regionStart + y, regionLength - y);
}

bool HighlightContext::findEnd(std::u32string_view text, int offset, int matchEnd, bool searchCaseSensitive,
                               CompiledRegex::MatchData& data, int& searchFrom, int& regionEnd) const
{
    if (!isBlockContext())
        return false;
    // The end is searched with the caller's own options, in the same text, after the start.
    const RegexSearch& endPattern = searchCaseSensitive ? *mEndRegexCaseSensitive : *mEndRegex;
    if (endPattern.compiledRegex().match(text, static_cast<std::size_t>(matchEnd), data)) {
        const int endStart = data.start(0);
        regionEnd = data.end(0);
        // The caller goes on right after the end match, also after an empty one (an end pattern
        // such as "$"), so the character there is still searched. Only a region that took nothing
        // at all needs a search's own step past the empty match to progress.
        searchFrom = regionEnd > offset || regionEnd > endStart ? regionEnd : regionEnd + 1;
        return false;
    }
    regionEnd = static_cast<int>(text.size());
    searchFrom = regionEnd; // nothing else on this text is searched
    return true;
}

bool HighlightContext::highlightRegion(std::u32string_view text, int offset, int matchEnd, int lineOffset,
                                       bool searchCaseSensitive, int& searchFrom, Output& out, int& regionEnd) const
{
    regionEnd = matchEnd;
    const bool open = findEnd(text, offset, matchEnd, searchCaseSensitive, out.data, searchFrom, regionEnd);

    const int regionStart = lineOffset + offset; // the region's place in the line
    const int regionLength = regionEnd - offset;
    const std::u32string_view region =
        text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(regionLength));
    if (isLeaf()) {
        appendLeaf(out.segments, region, regionStart);
        return open;
    }
    if (mPattern.whitespaceOnly()) {
        // Most contexts hold nothing but the built-in white space: a scan for blanks does.
        const HighlightContext& marks = *mSubContexts.front();
        if (marks.isPlainLeaf()) {
            appendWithMarks(out.segments, region, regionStart, marks);
            return open;
        }
    }

    int y = 0; // where the next run in this context's own style starts, in the region
    int from = 0;
    CombinedPattern::Cursor cursor;
    while (const auto piece = mPattern.next(region, from, out.data, cursor)) {
        // A search goes on after its match, and one character further after an empty one.
        from = piece->end > piece->start ? piece->end : piece->end + 1;
        const int k = piece->alternative;
        if (k < 0) {
            // The group numbers disagree with the pattern: the rest stays in this style.
            StoppedWalkTail::append(out.segments, region, y, regionLength, regionStart, ownStyle());
            return open;
        }
        const HighlightContext& sub = *mSubContexts[static_cast<std::size_t>(k)];
        const int p = piece->start;
        if (p > y)
            appendOwnStyle(out.segments, regionStart + y, p - y);
        y = p;
        if (!sub.isPlaceholder) {
            int subEnd = p;
            sub.Highlight(region, p, piece->end, regionStart, mPattern.caseSensitive(), from, out, subEnd);
            y = subEnd;
        } else {
            auto placeholder = std::make_shared<TextPlaceholder>(
                regionStart + p, piece->end - piece->start, regionStart + piece->labelStart, piece->labelLength,
                sub.HighlightColor(), sub.BackgroundColor(), sub.Bold(), sub.Italic(), sub.Underline());
            out.segments.appendPlaceholder(placeholder);
            out.placeholders.push_back(std::move(placeholder));
            y = piece->end;
        }
    }
    if (regionLength > y)
        appendOwnStyle(out.segments, regionStart + y, regionLength - y);
    return open;
}
