#pragma once

#include "highlight/ColouringBatch.h"
#include "highlight/HighlighterOwner.h"
#include "platform/CoopThread.h"

#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

class GapBuffer;
class HighlightContext;
class HighlightDefinition;
class LineManager;
class Message;
class ModifiedLineRangeManager;
class TextLine;

// The background thread that re-highlights an editor's dirty lines: the lines in view first,
// then the rest in ascending order, carrying a context left open at a line's end into the lines
// below and keeping the folds in step with the new block marks. One per editor, run again
// whenever the editor has new dirty lines and the thread is not running; a run ends when no line
// is dirty.
//
// The lines in view are done first also when the view moves (or lines in it become dirty) while
// the pass is far above it: they are coloured at once when the context they start in is certain
// without the pending lines above them (see startContextOf), else the pass reaches them in turn.
// A line is never coloured from a context that a later pass could change.
//
// The pass colours copies of its next lines without the baton, so that the editor never waits
// for the searches of a definition (see ColouringBatch); what it keeps of them, it keeps under
// the locks. A long line is coloured in its head only, but what it leaves open for the lines below
// comes from its whole text: the pass walks a copy of it without the baton (walkLongLine), and
// until then the line keeps the end it had and stays pending.
//
// Messages (type and sender: the highlighter): kind 1 "line highlighted" (2: the line index) and
// kind 2 "lines in view done" (after the pass over the lines in view, and after a batch or a long
// line's walk of the pass over the dirty lines, when it coloured lines in view), both sent on the
// calling thread; kind 0 "highlighting done", queued for the main thread at the end of every run
// unless one is still waiting.
//
// Between runs it holds the editor and its line table only weakly, so it never keeps a closed
// editor alive; the buffer, the work list and the definition it holds strongly.
class LineHighlighter : public CoopThread {
public:
    LineHighlighter(HighlighterOwner& owner, std::shared_ptr<const HighlightDefinition> definition,
                    std::shared_ptr<ModifiedLineRangeManager> changedLines, std::shared_ptr<GapBuffer> buffer,
                    const std::shared_ptr<LineManager>& lines);
    ~LineHighlighter() override;

    // Re-highlights one line and whatever its new end context affects. The editor also calls it
    // on the main thread for the caret line, inside its own hold of the lines lock.
    void HighlightLine(int lineIndex);

    // The editor replaces it while the thread is stopped.
    std::shared_ptr<const HighlightDefinition> definition;

    // The pass's batches, for inspection between runs.
    const ColouringBatch& batch() const { return mBatch; }

    // A context opened or closed above many lines is carried down at most this many lines in one
    // step, fewer once the step has taken CarryMilliseconds (counted from CarryLinesBeforeClock
    // lines on); the line where it stopped goes to the work list, which carries it on from there.
    static constexpr int CarryLineLimit = 1024;
    static constexpr int CarryLinesBeforeClock = 32;
    static constexpr double CarryMilliseconds = 2.0;
    // How far above the lines in view the search for their start context looks (see startContextOf):
    // a search that finds nothing costs some milliseconds under the lines lock.
    static constexpr int StartSearchLineLimit = 2000;
    // The pass colours lines in batches of about this long under one hold of the locks.
    static constexpr std::chrono::microseconds BatchTime{250};
    static constexpr unsigned BatchClockEvery = 4;
    // A long line's text is copied for its walk this many characters under one hold of the locks.
    static constexpr int WalkCopySlice = 1 << 16;

protected:
    void run() override;

    std::shared_ptr<GapBuffer> buffer;
    std::shared_ptr<ModifiedLineRangeManager> changedLines;
    std::weak_ptr<LineManager> mLines;

private:
    HighlighterOwner* owner() const { return mOwner.get(); }

    void ProcessVisibleLines();
    void ProcessDirtyLines();
    // The lines in view: the first, and the last with one more below it.
    static std::pair<int, int> linesInView(HighlighterOwner& control);
    // Asks for a repaint when the run coloured lines in view since it last asked.
    void showLinesColouredInView();
    // Whether the view moved or lines became pending since the lines in view were last done.
    bool viewNeedsWork();
    // Whether the editor waits for the baton, or for the lines lock that the run could give up.
    bool editorWaits(const LineManager& lines) const;
    // The context line lineIndex starts in, worked out without the pending lines above it, the
    // first of which is firstPending; nothing when that takes more than StartSearchLineLimit lines.
    std::optional<std::shared_ptr<HighlightContext>> startContextOf(LineManager& lines, int lineIndex,
                                                                    int firstPending);
    // Whether a line can start inside a context: the definition has contexts that outlast a line.
    bool linesCanStartInsideAContext();
    // Highlights a line from the end of the line above; the caller holds the lines lock.
    void highlightPending(HighlighterOwner& control, LineManager& lines, int lineIndex);
    void highlightLineFrom(HighlighterOwner& control, LineManager& lines, int lineIndex,
                           const std::shared_ptr<HighlightContext>& in);
    std::shared_ptr<HighlightContext> highlightFrom(LineManager& lines, int lineIndex,
                                                   const std::shared_ptr<HighlightContext>& in);
    // Whether line lineIndex is a long line whose end must be worked out from its whole text
    // (walkLongLine) rather than from its coloured head.
    bool walksWholeLine(LineManager& lines, int lineIndex);
    // Works out what the long line lineIndex, the first pending one, leaves open, and highlights it.
    void walkLongLine(int lineIndex);
    void carryOpenContextDown(HighlighterOwner& control, LineManager& lines, int lineIndex,
                              std::shared_ptr<HighlightContext> open, bool endChanged);
    void carryCloseDown(HighlighterOwner& control, LineManager& lines, int lineIndex,
                        const std::shared_ptr<HighlightContext>& closed);
    void leaveToWorkList(HighlighterOwner& control, int lineIndex);

    void DoneWithScreenLines();
    void HighlightingDone();
    void LineHighlighted(int lineIndex);
    void send(int kind, int lineIndex = -1);

    HighlighterOwner::WeakRef mOwner;
    std::shared_ptr<Message> mLineMessage; // "line highlighted", made on first use
    bool mLineMessageOut = false;          // ... and being delivered
    // The definition linesCanStartInsideAContext last looked at, and its answer.
    std::shared_ptr<const HighlightDefinition> mSpanningFor;
    bool mSpanning = true;
    unsigned mLinesColoured = 0; // counts LineHighlighted, for the pass's batches
    // The first and last line the run coloured since it last looked whether they are in view.
    int mRunColouredFirst = std::numeric_limits<int>::max();
    int mRunColouredLast = -1;
    // What the lines in view were last done for: the view's first line and length and the work
    // list's count of additions.
    int mViewFirst = -1;
    int mViewLength = -1;
    unsigned mViewAdditions = 0;
    // The start of the lines in view could not be worked out: new pending lines alone do not make
    // the run look again, only a move of the view.
    bool mViewUnresolved = false;
    // The pass's next lines, coloured away from the baton, and whether the pass is taking their
    // colours (only the pass's thread reads it).
    ColouringBatch mBatch;
    bool mUsingBatch = false;
    // The run holds the lines lock from start to end (only the pass's thread reads it).
    bool mLockedForRun = false;
    // What walkLongLine found, for highlightFrom to take while it highlights that line.
    struct WalkedLine {
        int index = -1;
        std::shared_ptr<HighlightContext> start;
        std::shared_ptr<HighlightContext> open;
    };
    std::optional<WalkedLine> mWalked;
};
