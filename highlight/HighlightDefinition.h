#pragma once

#include "highlight/BlockMarker.h"
#include "highlight/CombinedPattern.h"
#include "highlight/HighlightContext.h"
#include "highlight/LineContinuationMarker.h"
#include "highlight/SymbolTable.h"
#include "highlight/SymbolsDefinition.h"
#include "platform/CaseInsensitiveDictionary.h"
#include "platform/Color.h"
#include "platform/Object.h"
#include "platform/RegexSearch.h"
#include "textmodel/RememberedLook.h"

#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SegmentList;
class TextPlaceholder;
class TextSegment;

// One syntax definition: how to colour a line, where its symbols are, and where blocks and
// continued lines begin and end. Built empty, filled once from the syntax-definition file, then
// shared read-only by every editor (only the contexts' styles change later).
//
// Highlighting, the symbol scan and the marker tests keep their search state per call and per
// thread (the compiled patterns are shared read-only, the match data is the calling thread's), so
// calls from different threads or editors never disturb each other.
class HighlightDefinition : public Object {
public:
    // Block markers keyed by the indentation state in which they apply ("" = outside any block).
    using BlockMarkerTable = CaseInsensitiveDictionary<std::u32string, std::vector<BlockMarker>>;

    // The empty definition: it already highlights white space and finds no symbol.
    HighlightDefinition();

    // --- Properties ---
    bool CaseSensitive() const { return _caseSensitive; }
    // Applies to the combined context search (and to contexts made afterwards by the reader).
    void setCaseSensitive(bool value);
    Color DefaultColor() const { return _defaultColor; }
    void setDefaultColor(Color color)
    {
        _defaultColor = color;
        mDefaultLook.forget();
    }
    const std::u32string& Name() const { return _name; }
    void setName(std::u32string name) { _name = std::move(name); }
    const std::shared_ptr<HighlightContext>& PlaceholderContextDef() const { return mPlaceholderContextDef; }
    void setPlaceholderContextDef(std::shared_ptr<HighlightContext> placeholder)
    {
        mPlaceholderContextDef = std::move(placeholder);
    }

    // The top-level contexts without the built-in white-space ones (the placeholder context stays).
    std::vector<std::shared_ptr<HighlightContext>> Contexts() const;
    // All keywords of all contexts, sorted.
    std::vector<std::u32string> Keywords() const;
    // True when there is at least one block-start and one block-end marker.
    bool SupportsCodeBlocks() const;

    // --- Building (the constructor and the file reader) ---
    // Adds a complete top-level context: it gets the current placeholder context and joins the
    // combined pattern. Nil is ignored.
    void addContext(const std::shared_ptr<HighlightContext>& context);
    // Adds a complete symbol kind to the combined symbol pattern. Nil is ignored.
    void addSymbol(const std::shared_ptr<SymbolsDefinition>& kind);
    BlockMarkerTable& blockStartDef() { return mBlockStartDef; }
    const BlockMarkerTable& blockStartDef() const { return mBlockStartDef; }
    BlockMarkerTable& blockEndDef() { return mBlockEndDef; }
    const BlockMarkerTable& blockEndDef() const { return mBlockEndDef; }
    // In file order; two markers with the same pattern are two entries.
    std::vector<LineContinuationMarker>& lineContinuationDef() { return mLineContinuationDef; }
    const std::vector<LineContinuationMarker>& lineContinuationDef() const { return mLineContinuationDef; }

    // --- Highlighting a line ---
    // Appends the segments of text to segments and its placeholders to both lists, starting
    // inside startContext (nil = none). Returns the block context still open at the end of the
    // text, or nil. The segments cover the text in order, without gaps or overlaps. A search that
    // meets the match limit ends the walk: the rest of the text is default text. Raises
    // RegexException when a pattern cannot be compiled (a file with one is refused when it loads;
    // only a definition built in code can hold one).
    std::shared_ptr<HighlightContext> Highlight(const std::u32string& text,
                                                std::vector<std::shared_ptr<TextSegment>>& segments,
                                                std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
                                                const std::shared_ptr<HighlightContext>& startContext) const;
    // The context Highlight would leave open at the end of text, started in startContext, found
    // without making anything: the same searches at the top level, whose matches alone decide what
    // stays open, without the searches inside the pieces (so a match limit met only inside a piece
    // does not end this walk as it ends Highlight's). Raises RegexException as Highlight does.
    // A walk whose stopped() answers true between two matches ends there, its answer of no use.
    std::shared_ptr<HighlightContext> OpenContextAtEnd(std::u32string_view text,
                                                       const std::shared_ptr<HighlightContext>& startContext,
                                                       bool (*stopped)() = nullptr) const;
    // The contexts a line can end inside: the top-level block contexts (a nested block searches its
    // end within its enclosing piece, so it never outlasts the line). Empty when none can: every
    // line then starts outside any context, whatever the lines above it hold.
    std::vector<std::shared_ptr<HighlightContext>> lineSpanningContexts() const;
    // The same into a compact segment list (a line's), searching the text where it lies.
    std::shared_ptr<HighlightContext> Highlight(std::u32string_view text, SegmentList& segments,
                                                std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
                                                const std::shared_ptr<HighlightContext>& startContext) const;

    // --- Symbols ---
    // The symbols of one line's text (offsets from its start), or nil when there are none. A search
    // that meets the match limit ends the scan with what was found before it.
    std::shared_ptr<SymbolTable> ScanSymbols(std::u32string_view text) const;

    // --- Block and continuation markers ---
    // newState becomes state, then the new state of the first hitting marker that has one. A marker
    // whose search meets the match limit on the text does not hit it.
    // state and newState may be one object. A pass over many lines asks IndentationMarkers, which
    // finds the same faster.
    int IsBlockStart(std::u32string_view text, const std::u32string& state, std::u32string& newState) const;
    bool IsBlockEnd(std::u32string_view text, const std::u32string& state, std::u32string& newState) const;
    // The step of the first continuation marker when it hits text, else 0.
    int IsLineContinuation(std::u32string_view text) const;
    // The step of the first block-start marker of the empty state, else 0.
    int LineContinuationIndent() const;

    // --- Read access for the writer and tests ---
    const std::vector<std::shared_ptr<HighlightContext>>& subContexts() const { return mSubContexts; }
    const std::u32string& searchPattern() const { return mContextPattern.pattern(); }
    int subExpressionCount() const { return mContextPattern.groupCount(); }
    const std::vector<int>& subExpressionIndex() const { return mContextPattern.groupIndex(); }
    const std::vector<std::shared_ptr<SymbolsDefinition>>& Symbols() const { return mSymbols; }
    const std::u32string& symbolPattern() const { return mSymbolPattern.pattern(); }
    int symbolCount() const { return mSymbolPattern.groupCount(); }
    const std::vector<int>& symbolIndex() const { return mSymbolPattern.groupIndex(); }
    bool contextSearchCaseSensitive() const { return mContextPattern.caseSensitive(); }
    bool symbolSearchCaseSensitive() const { return mSymbolPattern.caseSensitive(); }

    // --- Syntax-definition file ---
    // Bounds within which every real definition stays: the one that ships holds 14 KB and nests
    // its elements 6 deep (the root, "contexts", a context, a nested one, a list, a string). Past
    // them a file is refused before it is parsed: Qt's DOM takes time that grows with the square
    // of the nesting (minutes for 10 MB of nested contexts), and the reader and the highlighter
    // recurse once per level of contexts.
    // Bytes of the text as UTF-8, as the file holds it: some 18 times the shipped definition. The
    // reader walks a node's children in time that grows with the square of their number, so a
    // flat file of this size (some ten thousand keywords in one list) still loads in about a second.
    static constexpr int maximumFileSize = 256 * 1024;
    // The depth of the deepest element, the root element at depth 1: room for some 60 levels of
    // nested contexts where the shipped definition uses 2, at a few hundred bytes of stack each.
    static constexpr int maximumNesting = 64;
    // False for a file that cannot be read or is no plain file (a FIFO, a device), is larger or
    // nests deeper than the bounds above, is no definition, or holds a pattern that cannot be
    // searched (see PatternCheck); the definition is then left as it was.
    bool LoadFromXml(const QString& filePath);
    bool LoadFromXml(const std::u32string& text);
    bool SaveAsXml(const QString& filePath) const;
    std::u32string ToXML() const;
    static std::u32string ColorToText(Color color);
    static bool YN2Bool(const std::u32string& value);
    static std::u32string bool2YN(bool value);

private:
    BlockMarkerTable mBlockEndDef;
    BlockMarkerTable mBlockStartDef;
    std::vector<LineContinuationMarker> mLineContinuationDef;
    CombinedPattern mContextPattern{true}; // the top-level contexts' alternatives; dot matches all
    CombinedPattern mSymbolPattern{false}; // the symbol kinds' alternatives
    std::shared_ptr<HighlightContext> mPlaceholderContextDef;
    std::vector<std::shared_ptr<HighlightContext>> mSubContexts;
    std::vector<std::shared_ptr<SymbolsDefinition>> mSymbols;
    bool _caseSensitive = false;
    Color _defaultColor = 0;
    RememberedLook mDefaultLook; // of the default colour
    std::u32string _name;
};
