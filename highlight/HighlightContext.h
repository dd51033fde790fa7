#pragma once

#include "highlight/CombinedPattern.h"
#include "platform/Color.h"
#include "platform/CompiledRegex.h"
#include "platform/Object.h"
#include "platform/RegexSearch.h"
#include "textmodel/RememberedLook.h"
#include "textmodel/SegmentList.h"
#include "textmodel/SegmentStyles.h"
#include "textmodel/TextSegment.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

class SegmentList;
class TextPlaceholder;
class XmlNode;

// One kind of text of the syntax definition with its style, possibly with nested kinds
// (sub-contexts). Contexts are shared: a definition, its parent contexts and the lines whose
// highlighting they leave open hold them.
//
// A block context has a start and an end pattern and may stay open at the end of a line. The
// sub-contexts are joined into one combined pattern, each alternative in a wrapping group whose
// number is recorded, so that one search finds the next piece of any sub-context.
class HighlightContext : public Object {
public:
    // The built-in white-space context's name and pattern: a blank, a tab, an LF, or a CR with an
    // optional LF.
    static const std::u32string WhitespaceName;
    static const std::u32string WhitespacePattern;

    // caseSensitive sets the letter-case option of the scanner of the sub-contexts; withWhitespace
    // adds the built-in white-space context as the first sub-context.
    HighlightContext(bool caseSensitive, bool withWhitespace);

    // True only for the placeholder context: its matches become placeholders.
    bool isPlaceholder = false;

    // The sub-contexts without the built-in white-space ones (name compared ignoring case).
    std::vector<std::shared_ptr<HighlightContext>> Contexts() const;
    // Appends this context's keywords and then those of its sub-contexts, depth first.
    void ListKeywords(std::vector<std::u32string>& list) const;

    // --- Building (the file reader, the constructor, the placeholder hand-down) ---
    void addKeyword(const std::u32string& word);
    void addRegEx(const std::u32string& pattern);
    // Appends a sub-context and its alternative to the combined pattern; its search pattern is
    // taken now, so the sub-context must be complete. Nil is ignored.
    void addSubContext(const std::shared_ptr<HighlightContext>& context);
    // The pattern with which this context joins its owner's combined pattern.
    std::u32string ContextSearchPattern() const;
    // The pattern a list of keywords joins as: each a whole word.
    static std::u32string KeywordsPattern(const std::vector<std::u32string>& keywords);
    // The keywords that pattern joins, when it is made of them; else null.
    const std::vector<std::u32string>* searchKeywords() const
    {
        return mStartRegex.empty() && mEntryRegex.empty() && !mKeywords.empty() ? &mKeywords : nullptr;
    }

    // --- Highlighting ---
    // Where highlighting puts what it makes, and the match data its searches take turns with.
    struct Output {
        SegmentList& segments;
        std::vector<std::shared_ptr<TextPlaceholder>>& placeholders;
        CompiledRegex::MatchData& data;
    };

    // Colours the piece of `text` that starts at `offset` with the match that entered this context
    // (it ends at `matchEnd`), appending segments and placeholders. `text` is the text the caller
    // searches, with letter case as searchCaseSensitive says: a view of the line or of an enclosing
    // piece, searched exactly as a copy of that piece would be. `lineOffset` is where text starts
    // in the line, so every segment lands at a line offset (nested block contexts search their end
    // in the enclosing piece yet report line offsets). regionEnd receives the offset in text where
    // this context's piece ends. For a block context, the caller's next search (searchFrom) starts
    // after the end match, or at the end of text when the end is missing; the result is then True
    // (the context stays open). A search that meets the match limit raises RegexLimitException with
    // part of the piece appended; the line walk takes that part back.
    bool Highlight(std::u32string_view text, int offset, int matchEnd, int lineOffset, bool searchCaseSensitive,
                   int& searchFrom, Output& out, int& regionEnd) const
    {
        if (!mEndRegex) { // a placeholder never gets here
            // Most pieces of a line (every blank among them) are a leaf's, whose match is its piece,
            // or a piece whose only sub-context is the built-in white space.
            const std::u32string_view piece = pieceOf(text, offset, matchEnd - offset);
            if (isLeaf()) {
                regionEnd = matchEnd;
                appendLeaf(out.segments, piece, lineOffset + offset);
                return false;
            }
            if (mPattern.whitespaceOnly() && mSubContexts.front()->isPlainLeaf()) {
                regionEnd = matchEnd;
                appendWithMarks(out.segments, piece, lineOffset + offset, *mSubContexts.front());
                return false;
            }
        }
        return highlightRegion(text, offset, matchEnd, lineOffset, searchCaseSensitive, searchFrom, out, regionEnd);
    }

    // The piece of text a walk has found; its offsets lie within the text by construction, so it
    // is cut without the check (and the throw) of substr on every piece of every line.
    static std::u32string_view pieceOf(std::u32string_view text, int offset, int length)
    {
        return {text.data() + offset, static_cast<std::size_t>(length)};
    }

    // Colours a piece of a plain leaf's match (see isPlainLeaf) at offset, as Highlight would.
    void appendPlainPiece(SegmentList& segments, std::u32string_view piece, int offset) const
    {
        appendLeaf(segments, piece, offset);
    }

    bool isBlockContext() const;
    // For a block context entered by the match from offset to matchEnd: searches its end in text
    // as Highlight does, with the caller's letter case. searchFrom receives where the caller's next
    // search starts and regionEnd where the context's piece ends; true when the end is missing (the
    // context stays open). Any other context answers false and leaves both alone. Raises
    // RegexLimitException when the search meets the match limit.
    bool findEnd(std::u32string_view text, int offset, int matchEnd, bool searchCaseSensitive,
                 CompiledRegex::MatchData& data, int& searchFrom, int& regionEnd) const;
    // A context whose match is its whole piece in its own style: no block, no sub-contexts, no
    // placeholder.
    bool isPlainLeaf() const { return !isPlaceholder && !mEndRegex && isLeaf(); }
    bool isLeaf() const { return mPattern.pattern().empty(); }

    // A highlighter colours copies of lines without the baton (see ColouringBatch), while the
    // main thread may change a style: such colouring reads the styles holding this lock shared,
    // and a change holds it alone. Colouring under the baton needs it not, since styles change
    // only on the main thread, under the baton.
    static std::shared_mutex& styleLock();
    // Counts the changes of any context's style, so that colours made before one are known.
    static unsigned styleChanges() { return s_styleChanges.load(std::memory_order_acquire); }

    // --- Style and patterns ---
    Color BackgroundColor() const { return mBackgroundcolor; }
    // Also colours the first sub-context when it is the built-in white-space one; black means none.
    void setBackgroundColor(Color color);
    bool HasBackgroundColor() const { return mHasbackgroundcolor; }
    Color HighlightColor() const { return mForeColor; }
    void setHighlightColor(Color color)
    {
        changeStyle([&] { mForeColor = color; });
    }
    bool Bold() const { return mBold; }
    void setBold(bool value)
    {
        changeStyle([&] { mBold = value; });
    }
    bool Italic() const { return mItalic; }
    void setItalic(bool value)
    {
        changeStyle([&] { mItalic = value; });
    }
    bool Underline() const { return mUnderline; }
    void setUnderline(bool value)
    {
        changeStyle([&] { mUnderline = value; });
    }
    const std::u32string& Name() const { return _name; }
    void setName(std::u32string name) { _name = std::move(name); }
    const std::u32string& StartRegEx() const { return mStartRegex; }
    void setStartRegEx(std::u32string pattern) { mStartRegex = std::move(pattern); }
    const std::u32string& EntryRegEx() const { return mEntryRegex; }
    void setEntryRegEx(std::u32string pattern) { mEntryRegex = std::move(pattern); }
    // "" when there is none; the empty text removes the end pattern.
    std::u32string EndRegEx() const;
    void setEndRegEx(const std::u32string& pattern);
    const std::shared_ptr<HighlightContext>& PlaceholderContextDef() const { return mPlaceholderContextDef; }
    // The first placeholder context given stays; it joins the sub-contexts and is handed down.
    void setPlaceholderContextDef(const std::shared_ptr<HighlightContext>& placeholder);

    // --- Read access for the writer and tests ---
    const std::vector<std::u32string>& keywords() const { return mKeywords; }
    const std::vector<std::u32string>& regexes() const { return mRegexes; }
    const std::vector<std::shared_ptr<HighlightContext>>& subContexts() const { return mSubContexts; }
    const std::u32string& searchPattern() const { return mPattern.pattern(); }
    int subExpressionCount() const { return mPattern.groupCount(); }
    const std::vector<int>& subExpressionIndex() const { return mPattern.groupIndex(); }
    bool caseSensitive() const { return mPattern.caseSensitive(); }

    // --- Syntax-definition file ---
    void LoadFromXmlNode(const XmlNode& node);
    void appendToXMLNode(XmlNode& node, int level) const;

private:
    std::u32string subContextPattern() const;
    SegmentStyles::Style ownStyle() const { return {mForeColor, mBackgroundcolor, mBold, mItalic, mUnderline}; }
    // Blanks, tabs and line ends are drawn as marks, never bold, italic or underlined.
    SegmentStyles::Style markStyle() const { return {mForeColor, mBackgroundcolor, false, false, false}; }
    template <typename Change>
    void changeStyle(Change change)
    {
        const std::unique_lock lock(styleLock());
        change();
        forgetLooks();
        s_styleChanges.fetch_add(1, std::memory_order_acq_rel);
    }
    void applyBackgroundColor(Color color);
    void forgetLooks()
    {
        mOwnLook.forget();
        mMarkLook.forget();
    }
    // Most pieces of a line go through these two, so their usual case (the look known, the
    // segment list with room) is made here without building a style.
    void appendOwnStyle(SegmentList& segments, int offset, int length) const
    {
        const std::uint32_t number = mOwnLook.known();
        if (number == RememberedLook::unknown || !segments.tryAppendRun(offset, length, TextSegment::TypeText, number))
            appendOwnStyleSlowly(segments, offset, length);
    }
    void appendLeaf(SegmentList& segments, std::u32string_view region, int offset) const
    {
        if (region.size() == 1) {
            const char32_t c = region[0];
            const int kind = c == U' '                  ? TextSegment::TypeSpace
                             : c == U'\t'               ? TextSegment::TypeTab
                             : c == U'\n' || c == U'\r' ? TextSegment::TypeEndOfLine
                                                        : TextSegment::TypeText;
            const std::uint32_t number = (kind == TextSegment::TypeText ? mOwnLook : mMarkLook).known();
            if (number != RememberedLook::unknown && segments.tryAppendRun(offset, 1, kind, number))
                return;
        }
        appendLeafSlowly(segments, region, offset);
    }
    void appendOwnStyleSlowly(SegmentList& segments, int offset, int length) const;
    void appendLeafSlowly(SegmentList& segments, std::u32string_view region, int offset) const;
    bool highlightRegion(std::u32string_view text, int offset, int matchEnd, int lineOffset, bool searchCaseSensitive,
                         int& searchFrom, Output& out, int& regionEnd) const;
    // Colours a region whose only sub-context is the white space `marks`, as the search would.
    void appendWithMarks(SegmentList& segments, std::u32string_view region, int regionStart,
                         const HighlightContext& marks) const;

    std::vector<std::u32string> mKeywords;
    Color mBackgroundcolor = 0;
    bool mBold = false;
    // The end pattern, compiled for either letter-case setting of the search it continues.
    std::optional<RegexSearch> mEndRegex;
    std::optional<RegexSearch> mEndRegexCaseSensitive;
    std::u32string mEntryRegex;
    Color mForeColor = 0;
    bool mHasbackgroundcolor = false;
    bool mItalic = false;
    std::shared_ptr<HighlightContext> mPlaceholderContextDef;
    CombinedPattern mPattern{true}; // the sub-contexts' alternatives
    std::u32string mStartRegex;
    bool mUnderline = false;
    std::vector<std::u32string> mRegexes;
    std::vector<std::shared_ptr<HighlightContext>> mSubContexts;
    // Remembered patterns, computed when first asked (while the definition is built) and
    // forgotten when a sub-context is added.
    mutable std::u32string _contextPattern;
    mutable std::u32string _subContextPattern;
    std::u32string _name;
    // The looks of the own and the mark style.
    RememberedLook mOwnLook;
    RememberedLook mMarkLook;
    static inline std::atomic<unsigned> s_styleChanges{0};
};
