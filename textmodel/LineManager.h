#pragma once

#include "platform/CriticalSection.h"
#include "platform/Object.h"
#include "textmodel/LineList.h"
#include "textmodel/LineRuns.h"
#include "textmodel/MarksDueList.h"
#include "textmodel/TextLine.h"
#include "textmodel/TextLineAttributes.h"

#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GapBuffer;
struct ColouredText;
class Variant;

// The ordered table of a document's lines over its gap buffer. Builds the lines from the text,
// maps offsets to lines, keeps the lines in step with every change of the text, tracks the
// longest line, the lines awaiting re-indentation and the folds, and announces its changes
// through the message centre with itself as the message type:
//   kind 1 line count changed (2: Count), kind 2 lines changed (2: first, 3: count; after an edit
//   that changed the number of lines also 4: how many lines the first to count replaced, so that
//   a list of line indexes kept elsewhere can follow the lines below),
//   kind 3 longest line changed (2: index), kind 4 line symbols removed (2: dictionary of lines).
// No lock of its own: callers hold the lines lock around changes and consistent walks.
class LineManager : public Object {
public:
    using LinePtr = std::shared_ptr<TextLine>;
    // What the folding walks read of a line: a line nobody asked for yet is visible and unfolded,
    // its marks kept in the table.
    struct LineState {
        bool blockStart = false;
        bool blockEnd = false;
        bool folded = false;
        bool visible = true;
        bool isBlockStart() const { return blockStart; }
        bool isBlockEnd() const { return blockEnd; }
    };

    LineManager(GapBuffer& storage, int tabWidth);

    // --- whole text
    // Rebuilds the table for the text of that length that is already in the buffer.
    void setText(int length);
    void clear();

    // --- lookups
    int Count() const { return lines.size(); }
    // Where a line lies, without making its object.
    int lineStart(int index) const { return lines.startOf(index); }
    int lineLength(int index) const { return lines.lengthOf(index); }
    int lineDelimiterLength(int index) const { return lines.delimiterLengthOf(index); }
    LinePtr getLine(int index) const;
    // The line's object when made, else a copy of the line that the table does not keep
    // (LineList::lineApart): for reading every line of a document, as printing does, without
    // making their objects.
    LinePtr lineApart(int index) const { return lines.lineApart(index); }
    // Highlights a line as its TextLine::Highlight does, without making the line's object when
    // nobody asked for it yet (the background highlighter colours whole documents this way).
    // `coloured`: what the definition already made of the line (see LineList::highlight).
    std::shared_ptr<HighlightContext> highlightLine(int index, const HighlightDefinition* definition,
                                                    const GapBuffer& buffer,
                                                    const std::shared_ptr<HighlightContext>& context, Color textColor,
                                                    ColouredText* coloured = nullptr);
    // The context highlightLine would leave open at the end of a line started in context, without
    // keeping anything of the line; nullptr outside the document.
    std::shared_ptr<HighlightContext> endContextFrom(int index, const HighlightDefinition& definition,
                                                     const GapBuffer& buffer,
                                                     const std::shared_ptr<HighlightContext>& context) const;
    // The context open at the end of a line, made or not; nullptr outside the document.
    std::shared_ptr<HighlightContext> contextAt(int index) const;
    // Whether highlighting found symbols in a line, made or not.
    bool hasSymbolsAt(int index) const { return lines.hasSymbolsAt(index); }
    // The line's object when it was made; nullptr for a line nobody asked for yet, which is
    // visible and unfolded.
    const TextLine* madeLine(int index) const;
    // A line's indentation and block marks, made or not; nullptr outside the document. Marking
    // the blocks of a whole text this way makes no line objects.
    const LineIndentation* indentationAt(int index) const { return lines.indentationAt(index); }
    // A change of a line's marks may move where a folded block above it ends: the folds are settled
    // again over the lines asked for this way once the pass that marks them ends a run.
    LineIndentation* indentationToChange(int index) { return lines.indentationToChange(index); }
    // For a change of a line's indentation alone, which moves no fold: its marks stay.
    LineIndentation* indentationToIndent(int index) { return lines.indentationToIndent(index); }
    // The line that holds a character offset; offset TextLength() + extra is the end of the text.
    int getLineNumberForOffset(int offset, int extra) const;
    // The attributes of the lines a range touches; nullptr for a line whose attributes nobody asked
    // for yet, which has none of its own: a range over a whole long text makes no objects.
    std::vector<std::shared_ptr<TextLineAttributes>> getAttributesOfLinesInRange(int offset, int length) const;
    // Gives the lines a range touches those attributes, as an undo record brings them back: a
    // nullptr entry takes the line's own attributes instead, so that the record and the line share
    // one object from then on, as they do for the other entries. Raises OutOfBoundsException when
    // the list has fewer entries than the range has lines.
    void setAttributesOfLinesInRange(int offset, int length,
                                     std::vector<std::shared_ptr<TextLineAttributes>>& attributes);

    // --- longest line
    LinePtr getLongestLine() const;
    int LongestLineIdx() const { return longestLineIndex; }
    void rescanLengths();

    // --- marks and settings
    void MarkAllLinesAsChanged();
    void clearDirtyLines();
    void LineNeedsIndentation(int index);
    void LineIsIndented(int index);
    void IndentationFinished();
    int FirstLineForIndentation() const { return mFirstLineForIndentation; }
    // How far the pass that marks a loaded text's blocks and indentation has come: the lines
    // before this one are marked. A change moves it with the lines; a new text sets it to 0.
    int IndentedUpTo() const { return mIndentedUpTo; }
    void setIndentedUpTo(int index) { mIndentedUpTo = index; }
    int LastLineForIndentation() const { return mLastLineForIndentation; }
    // The lines whose block marks and indentation states changes of the text left behind them, in
    // stretches in document order. In a stretch the lines from `from` to `madeTo` are lines that
    // changes made, due whatever state they start in; past them (madeTo may lie above from: a
    // carrying that went on down from lines made earlier) each line that starts in another state
    // than the line above it ends in. A change adds its lines and moves the stretches below it,
    // so a carrying still under way goes on from where it stood. A line made by a change starts
    // with the marks of the line where the change began, or none: only a pass over them gives
    // the lines the marks of their text.
    using MarksDueStretch = MarksDueList::Stretch;
    bool MarksDue() const { return !mMarksDue.empty(); }
    // The first line due; -1 when none is.
    int MarksDueFrom() const { return mMarksDue.firstFrom(); }
    // Takes out the stretch that holds line (what lies above it in the stretch stays due), or else
    // the first one below it; nullopt when there is none.
    std::optional<MarksDueStretch> takeMarksDue(int line) { return mMarksDue.take(line); }
    // Adds a stretch, or puts back the rest of one a pass has not done.
    void addMarksDue(MarksDueStretch stretch) { mMarksDue.add(stretch); }
    // The work the stretches due took so far (MarksDueList::steps).
    std::uint64_t marksDueSteps() const { return mMarksDue.steps(); }
    void marksDone()
    {
        mMarksDue.clear();
        foldsFollowMarks();
    }
    // A change of a line's marks may move where a folded block above it ends: the pass that marks
    // the lines settles the folds over those whose marks changed whenever it stops. Sends kind 1
    // when a line was shown.
    void foldsFollowMarks();
    // The first line of the last change of the text.
    int LastChangedLine() const { return mLastChangedLine; }
    int TabWidth() const { return mTabwidth; }
    void setTabWidth(int value);
    // The document's line ending: CR, LF or CR+LF; the first one of its text, else LF, the ending a
    // save writes: a new text typed in and a pasted LF text then keep one ending between them.
    std::u32string lineEnding = U"\n";
    // The lines lock of the owning editor: made and entered by its lock guard, dropped by the
    // editor when it stops its highlighter. The table never takes it itself.
    std::shared_ptr<CriticalSection> linesLock;

    // --- folding and visibility
    // One rule holds after every operation of the table: a line is hidden exactly when a folded
    // line above it covers it, that is when it lies after the folded line and at or before its
    // block's end line. Only the fold commands hide lines: where a change of the text or of the
    // marks would make a fold cover lines that are shown, that fold opens instead. A hidden line
    // toggled is first shown (the folds over it open), so that no block is ever unfolded under a
    // folded one.
    int toggleLineFolding(int lineIndex);
    void foldAll();
    void unfoldAll();
    void revealLine(int lineIndex);
    int nextBlockEndLine(int lineIndex, bool force) const;
    int previousBlockStartLine(int lineIndex, bool force) const;
    int nextVisibleLine(int lineIndex);
    int previousVisibleLine(int lineIndex);
    int getNumberOfLinesNeededToView(int row);
    int getNumberOfVisibleLinesUpToLine(int lineIndex);
    // The count of hidden lines; the blocks keep it, so there is nothing to count again.
    int calcInvisibleLines();
    int invisibleLines();

    // --- incremental update; the buffer already holds the new text
    void replace(int offset, int removedLength, const std::u32string& text, bool mark);
    void insert(int offset, const std::u32string& text, bool mark) { replace(offset, 0, text, mark); }
    void remove(int offset, int removedLength) { replace(offset, removedLength, std::u32string(), true); }

protected:
    int TextLength() const;
    int findLineNumberForOffset(int offset) const;
    int createLines(int index, int offset, int length, int indent, int continuedFromLine, bool mark);

    void NotifyLineCountChanged();
    void NotifyLineChangedRange(int firstLine, int count, int replacedCount = -1);
    void NotifyMaxLineLengthChanged(int index);
    void RemoveLineSymbols(int firstLine, int lastLine);

    int getNumberOfAffectedLines(int index, int offset, int removedLength) const;
    void removeLine(int index);
    void RemoveLineSlice(LineList& list, int first, int end);
    // What a line shows of itself without making its object.
    LineState state(int index) const;

    GapBuffer& TextStorage;
    // Lines are made on first request; their starts follow every change without a walk.
    LineList lines;
    int longestLineIndex = 0;
    int longestLineLength = 0;
    bool needsLongestRescan = false;

private:
    // Calls add(length, delimiterLength) for each line of text, the unterminated rest last.
    template <typename Add>
    void FindLineLengths(std::u32string_view text, Add add);
    // The same for a whole loaded text of that length, from the line ends its load noted.
    template <typename Add>
    void LineLengthsOfLoad(const std::vector<std::uint32_t>& lineEnds, int length, Add add);
    void noteLineEnding(bool& seen, int delimiterLength, bool cr);
    // Adds the lines a change made (madeCount from first, in place of replacedCount lines) to those
    // whose marks are due, the lines already due moved with the lines below the change.
    void marksDueAfterChange(int first, int replacedCount, int madeCount);
    // The lines a range touches, first to end - 1; none outside the text.
    std::pair<int, int> lineIndexesInRange(int offset, int length) const;
    void send(int kind, const Variant& value2, const Variant& value3);
    // Shows again what a folded line hid, whether or not it still opens a block.
    void openFold(int lineIndex);
    // The end line of the block a folded line folds away; -1 when it opens no block with an end.
    int foldEndOf(int foldedLine) const;
    // What settling the lines a change made did while they still had the marks of the lines they
    // replaced: the lines it showed and the folds it opened. Once the lines have their own marks it
    // is weighed again (settleFolds): a fold opened only for marks that were not the lines' own
    // folds again, and the lines shown only for them may be hidden again, so that a change made
    // out of sight (an undo, a replay) leaves the folds around it as they were.
    struct StaleSettling {
        LineRuns shown;
        std::vector<int> opened;
    };
    // Makes each line hidden exactly when a folded line above it covers it, given that the lines
    // first to last changed (their text, marks or fold) and the rule held elsewhere before: the
    // lines first to last one by one, past them only where a fold's reach changed, stepping over
    // what a fold still hides. A fold that would cover a shown line opens, unless the line is one
    // of `mayHide`. What it showed and opened goes to `record` when given. Answers whether a line
    // was shown or hidden.
    bool settleVisibility(int first, int last, const LineRuns& mayHide = LineRuns(),
                          StaleSettling* record = nullptr);
    // Shows a hidden line by opening the folds that cover it; the line's own fold stays.
    bool showLine(int lineIndex);
    // Folds or unfolds the block from first (shown or not) and settles what it covers.
    void flipFold(int first);
    void setLineVisible(int lineIndex, bool visible) { lines[lineIndex]->setVisible(visible); }
    // The lines whose marks changed since the folds were last settled over them.
    void noteFoldsDue(int first, int last) { lines.noteMarksChanged(first, last); }
    // Settles the folds over those lines when folds may exist (a line was hidden before they
    // changed), weighing again what the last change's settling did (StaleSettling); answers
    // whether a line was shown or hidden.
    bool settleFolds(bool foldsMayExist);
    bool endsWithLoneCR(const TextLine& line) const;
    // Whether the text holds a line break right before offset, after the start of the line it
    // changes (that is, a break the change put or left there).
    bool endsLineRightBefore(int offset, int lineStart) const;
    // A yield point of the walks over many lines. It never raises the thread-end exception, so
    // that a killed highlighter cannot leave a walk half done.
    static void letOthersRun();

    int mFirstLineForIndentation = 0;
    int mLastLineForIndentation = 0;
    int mIndentedUpTo = 0;
    MarksDueList mMarksDue;
    int mLastChangedLine = 0;
    // The last change's settling, until the folds are next settled.
    StaleSettling mStaleSettling;
    // The runs of lines settleFolds settles, kept for their room.
    std::vector<std::pair<int, int>> mSettleRuns;
    int mTabwidth = 4;
};
