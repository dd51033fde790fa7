#include "highlight/HighlightContext.h"

#include "highlight/CaptureGroupCounter.h"
#include "highlight/MatchAttribution.h"
#include "highlight/StoppedWalkTail.h"
#include "platform/CaseFold.h"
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
    mScanner.setDotMatchesAll(true);
    mScanner.setCaseSensitive(caseSensitive);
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
    const std::u32string pattern = context->ContextSearchPattern();
    CaptureGroupCounter::appendAlternative(mSearchPattern, mSubExpressionCount, mSubExpressionIndex, pattern);
    mScanner.setPattern(mSearchPattern);
}

std::u32string HighlightContext::ContextSearchPattern() const
{
    if (!mStartRegex.empty())
        return mStartRegex;
    if (!mEntryRegex.empty())
        return mEntryRegex;
    if (_contextPattern.empty()) {
        if (!mKeywords.empty())
            _contextPattern = alternation(U"\\b(", mKeywords, U")\\b");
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

void HighlightContext::setBackgroundColor(Color color)
{
    mBackgroundcolor = color;
    if (!mSubContexts.empty() && CaseFold::equals(mSubContexts.front()->Name(), WhitespaceName))
        mSubContexts.front()->setBackgroundColor(color);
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
        return;
    }
    mEndRegex.emplace(pattern);
    mEndRegex->setDotMatchesAll(true);
}

void HighlightContext::setPlaceholderContextDef(const std::shared_ptr<HighlightContext>& placeholder)
{
    if (mPlaceholderContextDef || !placeholder)
        return;
    mPlaceholderContextDef = placeholder;
    addSubContext(placeholder);
    for (const auto& sub : mSubContexts) {
        if (sub != placeholder)
            sub->setPlaceholderContextDef(placeholder);
    }
}

void HighlightContext::appendOwnStyle(std::vector<std::shared_ptr<TextSegment>>& segments, int offset,
                                      int length) const
{
    segments.push_back(std::make_shared<TextSegment>(offset, length, TextSegment::TypeText, mForeColor,
                                                     mBackgroundcolor, mBold, mItalic, mUnderline));
}

void HighlightContext::appendLeaf(std::vector<std::shared_ptr<TextSegment>>& segments, const std::u32string& region,
                                  int offset) const
{
    if (region.empty())
        return;
    int kind = -1;
    if (region == U" ")
        kind = TextSegment::TypeSpace;
    else if (region == U"\t")
        kind = TextSegment::TypeTab;
    else if (region == U"\n" || region == U"\r" || region == U"\r\n")
        kind = TextSegment::TypeEndOfLine;
    if (kind < 0) {
        appendOwnStyle(segments, offset, static_cast<int>(region.size()));
        return;
    }
    // Blanks, tabs and line ends are drawn as marks, never bold, italic or underlined.
    segments.push_back(std::make_shared<TextSegment>(offset, static_cast<int>(region.size()), kind, mForeColor,
                                                     mBackgroundcolor, false, false, false));
}

bool HighlightContext::Highlight(const std::shared_ptr<const std::u32string>& text, const std::u32string& matchText,
                                 int offset, int lineOffset, RegexSearch& searcher,
                                 std::vector<std::shared_ptr<TextSegment>>& segments,
                                 std::vector<std::shared_ptr<TextPlaceholder>>& placeholders, int& regionEnd) const
{
    const int textLength = static_cast<int>(text->size());
    regionEnd = offset + static_cast<int>(matchText.size());
    bool open = false;

    if (isBlockContext()) {
        // The end is searched with the searcher's own options, in the same text, after the start.
        RegexSearch endSearch(searcher);
        endSearch.setPattern(mEndRegex->pattern());
        const auto end = endSearch.search(text, regionEnd);
        if (end) {
            regionEnd = end->end();
            searcher.setStartPosition(endSearch.startPosition());
        } else {
            regionEnd = textLength;
            searcher.setStartPosition(textLength); // nothing else on this text is searched
            open = true;
        }
    }

    const int regionStart = lineOffset + offset; // the region's place in the line
    const int regionLength = regionEnd - offset;
    if (isLeaf()) {
        appendLeaf(segments, text->substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(regionLength)),
                   regionStart);
        return open;
    }

    const auto region = std::make_shared<const std::u32string>(
        text->substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(regionLength)));
    RegexSearch scanner(mScanner);
    int y = 0; // where the next run in this context's own style starts, in the region
    for (auto piece = scanner.search(region, 0); piece; piece = scanner.search(region, scanner.startPosition())) {
        const int k = MatchAttribution::alternativeOf(*piece, mSubExpressionIndex);
        if (k < 0) {
            // The group numbers disagree with the pattern: the rest stays in this style.
            StoppedWalkTail::append(segments, *region, y, regionLength, regionStart, mForeColor, mBackgroundcolor,
                                    mBold, mItalic, mUnderline);
            return open;
        }
        const HighlightContext& sub = *mSubContexts[static_cast<std::size_t>(k)];
        const int p = piece->start();
        if (p > y)
            appendOwnStyle(segments, regionStart + y, p - y);
        y = p;
        if (!sub.isPlaceholder) {
            int subEnd = p;
            sub.Highlight(region, piece->text(), p, regionStart, scanner, segments, placeholders, subEnd);
            y = subEnd;
        } else {
            const int label = piece->subExpressionCount() - 1;
            auto placeholder = std::make_shared<TextPlaceholder>(
                regionStart + p, piece->length(), regionStart + piece->subExpressionStart(label),
                piece->subExpressionLength(label), sub.HighlightColor(), sub.BackgroundColor(), sub.Bold(),
                sub.Italic(), sub.Underline());
            segments.push_back(placeholder);
            placeholders.push_back(placeholder);
            y = piece->end();
        }
    }
    if (regionLength > y)
        appendOwnStyle(segments, regionStart + y, regionLength - y);
    return open;
}
