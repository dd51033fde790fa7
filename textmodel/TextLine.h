#pragma once

#include "textmodel/CharacterStretch.h"
#include "textmodel/LineColours.h"
#include "textmodel/LineIndentation.h"
#include "textmodel/SegmentList.h"
#include "textmodel/TextLineAttributes.h"
#include "textmodel/TextPlaceholder.h"
#include "textmodel/TextSegment.h"

#include <QImage>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct ColouredText;
class CharSelection;
class GapBuffer;
class HighlightContext;
class LineBlock;
class HighlightDefinition;
class LineGraphics;
class QPainter;
class SymbolTable;

// One line of the document: a range of the gap buffer, its line ending included, plus what the
// editor needs to show and edit it without looking at its neighbours (segments, placeholders,
// highlighting context, symbols, indentation state, block marks, fold and dirty flags).
// Lines are made only by the line table and are shared (std::shared_ptr) with queued messages.
// While it belongs to a table a line reads its start from the table's block that holds it, so
// its offset is exact after any change elsewhere; a line taken out keeps its last offset.
class TextLine : public TextSegment {
public:
    TextLine(int offset, int length, int delimiterLength, int tabWidth, int indent, int isContinuedFromLine);

    int Offset() const override;
    // Where the line's text ends, before its delimiter.
    int textEnd() const { return Offset() + Length() - delimiterLength; }

    // --- computed properties
    int blockIndentation() const { return mIndentation.blockIndentation(); }
    // The gutter picture lives in the attributes object, so every holder of that object sees it.
    QImage icon() const { return mLineAttributes ? mLineAttributes->Icon : QImage(); }
    void setIcon(const QImage& picture) { getAttributes()->Icon = picture; }
    int indent() const { return mIndentation.indent(); }
    void setIndent(int value) { mIndentation.setIndent(value); }
    // The line whose statement this one continues, -1 for none.
    int continuedFromLine() const { return mIndentation.continuedFromLine(); }
    void setContinuedFromLine(int line) { mIndentation.setContinuedFromLine(line); }
    const std::u32string& IndentationStateIn() const { return mIndentation.stateIn(); }
    const std::u32string& IndentationStateOut() const { return mIndentation.stateOut(); }
    // A block start needs a block indent step: setting the flag on a line without one has no effect
    // on the reading.
    bool isBlockStart() const { return mIndentation.isBlockStart(); }
    void setIsBlockStart(bool value);
    bool isBlockEnd() const { return mIndentation.isBlockEnd(); }
    void setIsBlockEnd(bool value);
    // All of the above at once, as the line table keeps it for lines never made.
    const LineIndentation& indentation() const { return mIndentation; }
    int ScreenWidth() const { return TotalWidth(); }

    // --- settings
    // The tab text becomes n spaces (none when n < 1); every segment must be measured again.
    void setTabWidth(int n);
    const std::u32string& tabText() const { return *TABCHAR; }

    // Takes over the state that must survive a re-split from the line it replaces.
    void AdoptLine(const TextLine& old);
    // Made on first request: most lines never carry any.
    std::shared_ptr<TextLineAttributes> getAttributes() const;
    // The attributes when somebody asked for them; nullptr before.
    const std::shared_ptr<TextLineAttributes>& attributesMade() const { return mLineAttributes; }
    void setAttributes(std::shared_ptr<TextLineAttributes> attributes);

    // --- segments
    // Highlighting keeps them compactly; the objects are made when first asked for (SegmentList).
    const SegmentList& segments() const { return words; }
    const std::vector<std::shared_ptr<TextPlaceholder>>& placeholderList() const { return placeholders; }
    bool isHighlighted() const { return highlighted; }
    bool HasPlaceholders() const { return !placeholders.empty(); }
    // The segment under a horizontal pixel position; the last segment when x lies outside the
    // line, nullptr for a line without segments. Reads the cached widths only.
    std::shared_ptr<TextSegment> LocalSegmentForXPos(int x) const;
    // What stands on screen for the character at a line offset.
    std::u32string CharToDisplayAt(const GapBuffer& buffer, int column, bool showInvisibles) const;
    // The placeholder that strictly contains a document offset.
    std::shared_ptr<TextPlaceholder> PlaceholderForOffset(int offset) const;
    // The first placeholder that starts after a document offset.
    std::shared_ptr<TextPlaceholder> NextPlaceholderFromOffset(int offset) const;

    // --- characters (TextLineClusters.cpp)
    // The character of several code points (grapheme cluster) that the line offset at lies inside,
    // as its start and end; {at, at} where one begins at at. Placeholders keep their edges, and so
    // does a long line's head (headLength). Costs two characters where a cluster surely begins at
    // at (any two ASCII characters), else at most a long line's head, or a fixed window around at
    // in its tail, read back to the start of a run of flags at at.
    std::pair<int, int> ClusterAround(const GapBuffer& storage, int at) const;
    // The stretch of the line that ClusterAround reads for at, in document offsets: where the
    // characters around at begin, for a caller that steps over several of them.
    CharacterStretch charactersAround(const GapBuffer& storage, int at) const;

    // --- widths and indentation
    int TotalWidth() const { return static_cast<int>(Width); }
    int VisualIndent(bool indentVisually) const { return indentVisually ? indent() : 0; }
    // Reports a change of the indentation state once.
    bool ChangedIndentStateAndReset();

    // --- long lines
    // A line longer than this, its ending aside, is a long line: only its first longLineHead
    // characters (its head) are split into segments, highlighted and measured glyph by glyph. The
    // rest (the tail) is one segment in the plain text colour whose code points stand in cells of
    // one advance, a character of several drawn whole across its cells, so that measuring,
    // hit-testing and painting it cost what the view shows, not what the line holds. A minified or
    // generated file of one line opens and types like any other.
    static constexpr int longLineHead = 4096;
    bool isLong() const { return Length() - delimiterLength > longLineHead; }
    // The characters that segments are made of glyph by glyph: a long line's head, or all. The
    // head ends at longLineHead, or at the start of a character that runs across it, which the
    // tail then draws and edits whole (TextLineClusters.cpp).
    int headLength(const GapBuffer& storage) const;

    // --- painting, measuring and printing (TextLinePaint.cpp, TextLineMeasure.cpp, TextLinePrint.cpp)
    // Draws the line with its baseline at y and its text from x in g's font; refreshes the
    // segments' width caches and sums the drawn width into Width. Draws no backgrounds. A missing
    // storage or painter raises NilObjectException.
    void Paint(const GapBuffer* storage, QPainter* g, double x, double y, Color textColor, bool showInvisibles,
               int selStart, int selLength, bool paintLeadingWhitespace, bool indentVisually);
    // The width of the first count characters in g's font (the whole line for a negative count).
    float TextWidth(const GapBuffer* storage, QPainter* g, bool showInvisibles, int count);
    // The same for each of counts, given in ascending order, into widths: one walk along the
    // segments for them all, where a walk per count made measuring many places on a row quadratic.
    // Counts of 0 or less give 0.
    void TextWidths(const GapBuffer* storage, QPainter* g, bool showInvisibles, std::span<const int> counts,
                    std::span<float> widths);
    // Draws the line for printing within maxWidth pixels, wrapping onto further rows or cutting it
    // at the width; answers the rows used (at least 1).
    int PrinterPaint(const GapBuffer* storage, QPainter* g, double x, double y, int maxWidth, Color textColor,
                     bool showInvisibles, bool wrap, bool indentVisually);
    // What one call of the printing below drew: its rows, and where the line's next row starts
    // (an offset in the line) when rows were left undrawn, -1 when the line was printed to its end.
    struct PrintedRows {
        int rows = 1;
        int nextRowStart = -1;
    };
    // The same from the row that starts at the line offset `from` (0, or a nextRowStart answered
    // before), drawing at most maxRows rows (at least one). A line taller than a page is printed a
    // page at a time this way: each call lays out only the rows it draws, however far into the
    // line they are, and a row starts as it would have had the line been printed in one call.
    // inGrey draws every colour as its grey (LineGraphics::setGrey).
    PrintedRows PrinterPaint(const GapBuffer* storage, QPainter* g, double x, double y, int maxWidth,
                             Color textColor, bool showInvisibles, bool wrap, bool indentVisually, int from,
                             int maxRows, bool inGrey = false);

    // --- highlighting
    // Rebuilds segments, placeholders and symbols; answers the context still open at the end of
    // the line, for a long line at the end of its head (the highlighter works out what its whole
    // text leaves open, away from the baton). Without a definition this is the plain split in
    // textColor.
    std::shared_ptr<HighlightContext> Highlight(const HighlightDefinition* definition, const GapBuffer& buffer,
                                                const std::shared_ptr<HighlightContext>& context, Color textColor);
    // Appends one range per segment with a background colour; never reorders or clears ranges.
    void AppendHighlightedWords(std::vector<std::shared_ptr<CharSelection>>& ranges, int lineIndex) const;
    // Recomputes the block marks and the indentation state out from the state in and the line's
    // text (without leading blanks and line ending).
    void UpdateIndentationState(const HighlightDefinition& definition, const std::u32string& stateIn,
                                const std::u32string& text);
    bool hasSymbols() const;
    // Highlights the text at offset, length characters (at most longLineHead), as Highlight would a
    // line there, for the line table to keep while the line is not made: the segments (the calling
    // thread's, until its next call), the placeholders, the symbols and the context left open.
    // Nullptr, with nothing of the line kept, when the definition raised: Highlight on the line
    // itself then answers.
    static const SegmentList* HighlightText(const HighlightDefinition& definition, const GapBuffer& buffer, int offset,
                                            int length, const std::shared_ptr<HighlightContext>& context,
                                            std::vector<std::shared_ptr<TextPlaceholder>>& placeholders,
                                            std::shared_ptr<SymbolTable>& symbols,
                                            std::shared_ptr<HighlightContext>& open);
    // The same for a copy of such a text with a CR after it, made where no lines lock is held:
    // what highlighting makes of it goes into `into`. False, with nothing kept, when the
    // definition raised.
    static bool HighlightCopy(const HighlightDefinition& definition, std::u32string_view textAndCr,
                              const std::shared_ptr<HighlightContext>& context, ColouredText& into);
    // The context the line at offset (length characters, its ending included), started in
    // context, leaves open at its end: what Highlight answers, and for a long line what its whole
    // text leaves open. Nothing of the line is kept.
    static std::shared_ptr<HighlightContext> EndContextOf(const HighlightDefinition& definition,
                                                          const GapBuffer& buffer, int offset, int length,
                                                          int delimiterLength,
                                                          const std::shared_ptr<HighlightContext>& context);

    // Whether the line is shown or a fold hides it. Set by the line table's folding alone: the
    // table's blocks count their hidden lines, so that rows map to lines without a walk.
    bool visible() const { return mVisible; }
    void setVisible(bool value);

    // --- plain fields (a document has millions of lines: the fields of all sections go by size so
    // that no line carries padding)
    std::shared_ptr<HighlightContext> Context; // open at the end of the line; nullptr = none
    std::shared_ptr<SymbolTable> LineSymbols;  // nullptr when the line has none
    int delimiterLength = 0;
    bool folded = false;
    bool isDirty = false;

protected:
    // A length that really changed marks the line modified; the text under its segments moved, so
    // no width measured before holds. Until the line is highlighted again its segments describe its
    // old text: none may reach past its end, where the text is another line's or none at all.
    void LengthChanged() override
    {
        isDirty = true;
        words.forgetWidths();
        words.cutAt(Length());
    }
    // The number of what the segments' widths depend on in g's font besides their text and look
    // (MeasureConditions): the font, the tab text, the invisible-characters setting, the line's styles.
    std::uint32_t measureConditions(const LineGraphics& graphics, bool showInvisibles) const;

    // The plain split: one segment per space, tab and line ending, one per run of other characters.
    void ParseLine(const GapBuffer& buffer, Color textColor);
    // The same into a list of its own, leaving the line's segments as they are.
    SegmentList plainSplit(const GapBuffer& buffer, Color textColor) const;
    // After the segments of a long line's head (head characters): its tail in textColor and its
    // ending.
    void appendLongTail(SegmentList& into, int head, Color textColor) const;

    bool highlighted = false;
    bool showInvisible = false;
    // Shared by every line of the same tab width.
    const std::u32string* TABCHAR = nullptr;
    SegmentList words;
    std::vector<std::shared_ptr<TextPlaceholder>> placeholders;

private:
    friend class LineList;
    void attachToList(const LineBlock* block, int startInBlock);
    // Takes over what highlighting gave the line before it was made.
    void adoptColours(LineColours& colours, LineColours::At at);
    // The same for a line made apart from the table, which leaves the colours there.
    void copyColours(const LineColours& colours, LineColours::At at);
    // Takes over what the table knew of the line's indentation before it was made.
    void adoptIndentation(const LineIndentation& indentation) { mIndentation = indentation; }
    // Every change of the block marks goes through here: the table's block keeps a summary of
    // its lines' marks, which then must be worked out again.
    void setBlockMarks(bool isStart, int blockIndent, bool isEnd);
    void detachFromList(int offset);

    LineIndentation mIndentation;
    mutable std::shared_ptr<TextLineAttributes> mLineAttributes;
    const LineBlock* mBlock = nullptr; // the table's block holding the line; offsets are then block-relative
    bool mVisible = true;
};
