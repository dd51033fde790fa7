#pragma once

#include "highlight/HighlighterOwner.h"
#include "platform/CoopThread.h"

#include <memory>

class GapBuffer;
class HighlightContext;
class HighlightDefinition;
class LineManager;
class ModifiedLineRangeManager;
class TextLine;

// The background thread that re-highlights an editor's dirty lines: the lines in view first,
// then the rest in ascending order, carrying a context left open at a line's end into the lines
// below and keeping the folds in step with the new block marks. One per editor, run again
// whenever the editor has new dirty lines and the thread is not running.
//
// Messages (type and sender: the highlighter): kind 1 "line highlighted" (2: the line index) and
// kind 2 "lines in view done", both sent on the calling thread; kind 0 "highlighting done",
// queued for the main thread at the end of every run unless one is still waiting.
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

    // A context opened or closed above many lines is carried down at most this many lines in one
    // step, fewer once the step has taken CarryMilliseconds (counted from CarryLinesBeforeClock
    // lines on); the line where it stopped goes to the work list, which carries it on from there.
    static constexpr int CarryLineLimit = 1024;
    static constexpr int CarryLinesBeforeClock = 32;
    static constexpr double CarryMilliseconds = 2.0;

protected:
    void run() override;

    std::shared_ptr<GapBuffer> buffer;
    std::shared_ptr<ModifiedLineRangeManager> changedLines;
    std::weak_ptr<LineManager> mLines;

private:
    HighlighterOwner* owner() const { return mOwner.get(); }

    void ProcessVisibleLines();
    void ProcessDirtyLines();
    std::shared_ptr<HighlightContext> highlightFrom(LineManager& lines, int lineIndex,
                                                   const std::shared_ptr<HighlightContext>& in);
    void keepFoldInStep(LineManager& lines, int lineIndex, TextLine& line);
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
};
