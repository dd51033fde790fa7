#include "highlight/LineHighlighter.h"

#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "highlight/LinesLock.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "platform/Baton.h"
#include "textmodel/DataRange.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/TextLine.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace {
constexpr int kHighlighterPriority = 10;
constexpr Color kPlainTextColor = 0x000000;

// The share of lines and time one carry takes before it leaves the rest to the work list. Without
// it a context opened at the top of a million-line text coloured the whole text in one step: no
// yield for the main thread on the highlighter's side, and on the main thread (the caret line) a
// keystroke that took seconds.
class CarryBudget {
public:
    // Counts one more line of the carry; answers whether the carry may take it.
    bool takeLine()
    {
        ++mLines;
        if (mLines > LineHighlighter::CarryLineLimit)
            return false;
        // The main thread gets the baton at the walk's next yield, which follows the carry.
        if (Baton::mainThreadWaits())
            return false;
        if (mLines <= LineHighlighter::CarryLinesBeforeClock)
            return true;
        return std::chrono::duration<double, std::milli>(Clock::now() - mStart).count() <
               LineHighlighter::CarryMilliseconds;
    }

private:
    using Clock = std::chrono::steady_clock;
    const Clock::time_point mStart = Clock::now();
    int mLines = 0;
};
}

LineHighlighter::LineHighlighter(HighlighterOwner& owner, std::shared_ptr<const HighlightDefinition> definition,
                                 std::shared_ptr<ModifiedLineRangeManager> changedLines,
                                 std::shared_ptr<GapBuffer> buffer, const std::shared_ptr<LineManager>& lines)
    : definition(std::move(definition))
    , buffer(std::move(buffer))
    , changedLines(std::move(changedLines))
    , mLines(lines)
    , mOwner(owner.weakRef())
{
    setPriority(kHighlighterPriority);
}

LineHighlighter::~LineHighlighter()
{
    kill();
}

// A killed run ends at the first yield after the kill: the thread-end exception unwinds the
// whole run, releasing its guards, instead of ending only the pass under way. A run that went on
// would take a new lines lock (the editor drops the old one once the kill returns), highlight
// lines of the text that replaces the old one and queue a "done" for work it never did.
void LineHighlighter::run()
{
    HighlighterOwner* const control = owner();
    if (!control)
        return;
    std::optional<LinesLock> wholeRun;
    if (!control->IndentVisually() && control->KeepEntireTextIndented())
        wholeRun.emplace(*control);
    for (;;) {
        ProcessVisibleLines();
        ProcessDirtyLines();
        // The editor stops the thread before it goes; should it have gone without, nothing is
        // owed to anyone.
        if (!owner())
            return;
        if (changedLines->RangeCount() == 0)
            break;
        CoopThread::yieldAfterSlice();
    }
    HighlightingDone();
}

void LineHighlighter::ProcessVisibleLines()
{
    HighlighterOwner* const control = owner();
    if (!control)
        return;
    const LinesLock lock(*control);
    const DataRange& inView = control->VisibleLineRange();
    const int first = inView.Offset();
    const int last = first + std::max(control->MaxVisibleLines(), inView.Length()) + 1;
    bool highlightedAny = false;
    for (int i = first; i <= last; ++i) {
        if (changedLines->RemoveLine(i)) {
            HighlightLine(i);
            highlightedAny = true;
        }
        CoopThread::yieldAfterSlice();
    }
    if (highlightedAny)
        DoneWithScreenLines();
}

void LineHighlighter::ProcessDirtyLines()
{
    for (;;) {
        HighlighterOwner* const control = owner();
        if (!control)
            return;
        {
            const LinesLock lock(*control);
            int lineIndex = 0;
            if (!changedLines->RemoveNextLine(lineIndex))
                return;
            HighlightLine(lineIndex);
        }
        // Outside the lock, so that the editor can edit or paint between two lines.
        CoopThread::yieldAfterSlice();
    }
}

void LineHighlighter::HighlightLine(int lineIndex)
{
    HighlighterOwner* const control = owner();
    if (!control)
        return;
    const LinesLock lock(*control);
    const bool folding = control->EnableLineFoldings();
    const std::shared_ptr<LineManager> lines = mLines.lock();
    if (!lines)
        return;
    if (lineIndex < 0 || lineIndex >= lines->Count())
        return; // a stale index: the lines below were removed after it was queued

    // Lines nobody asked for stay unmade: their colours wait in the line table.
    const std::shared_ptr<HighlightContext> in = lines->contextAt(lineIndex - 1);
    const std::shared_ptr<HighlightContext> old = lines->contextAt(lineIndex);
    const std::shared_ptr<HighlightContext> now = highlightFrom(*lines, lineIndex, in);

    // A line never made carries no fold and no block mark.
    if (const TextLine* made = lines->madeLine(lineIndex); folding && made && (made->isBlockStart() || made->folded))
        keepFoldInStep(*lines, lineIndex, *lines->getLine(lineIndex));
    LineHighlighted(lineIndex);

    if (now)
        carryOpenContextDown(*control, *lines, lineIndex, now, now != old);
    else if (old)
        carryCloseDown(*control, *lines, lineIndex, old);
}

std::shared_ptr<HighlightContext> LineHighlighter::highlightFrom(LineManager& lines, int lineIndex,
                                                                 const std::shared_ptr<HighlightContext>& in)
{
    return lines.highlightLine(lineIndex, definition.get(), *buffer, in, kPlainTextColor);
}

void LineHighlighter::keepFoldInStep(LineManager& lines, int lineIndex, TextLine& line)
{
    // Searched from the line even when it no longer opens a block.
    const std::shared_ptr<TextLine> end = lines.getLine(lines.nextBlockEndLine(lineIndex, true));
    const bool endMovedOutOfFold = end && line.folded && end->visible;
    const bool endHiddenWithoutFold = end && !line.folded && !end->visible;
    // Also without an end line: the fold's lines must not stay hidden under a line that no
    // longer opens a block, where nothing would unfold them again.
    const bool foldWithoutBlock = line.folded && !line.isBlockStart();
    if (endMovedOutOfFold || endHiddenWithoutFold || foldWithoutBlock) {
        line.setIsBlockStart(true);
        lines.toggleLineFolding(lineIndex);
    }
}

// The line at lineIndex now ends inside `open`. The lines below are highlighted from it until one
// closes it; a line whose stored end context already is the open one is passed over, since it
// lies inside the context already - unless the end context of the line above it has just
// changed: its incoming context is then new and its colours are out of date, whatever it ends in.
void LineHighlighter::carryOpenContextDown(HighlighterOwner& control, LineManager& lines, int lineIndex,
                                           std::shared_ptr<HighlightContext> open, bool endChanged)
{
    CarryBudget budget;
    int i = lineIndex;
    for (;;) {
        ++i;
        if (i >= lines.Count())
            break;
        // Highlighted again from the work list, the line starts in the context its upper
        // neighbour now ends in and carries it on.
        if (!budget.takeLine()) {
            leaveToWorkList(control, i);
            return;
        }
        if (const std::shared_ptr<HighlightContext> stored = lines.contextAt(i); endChanged || stored != open) {
            open = highlightFrom(lines, i, open);
            endChanged = open != stored;
            LineHighlighted(i);
        } else {
            endChanged = false;
        }
        if (!open)
            break;
    }
    // The line below the one that closed the context starts from no context now.
    if (i + 1 < lines.Count()) {
        control.InvalidateLine(i + 1);
        changedLines->AddRange(i + 1, 1);
    }
}

// The line at lineIndex no longer ends inside `closed`. The lines below that ended inside it are
// highlighted again from what is open now; the first line that did not end inside it is queued.
void LineHighlighter::carryCloseDown(HighlighterOwner& control, LineManager& lines, int lineIndex,
                                     const std::shared_ptr<HighlightContext>& closed)
{
    std::shared_ptr<HighlightContext> open;
    CarryBudget budget;
    int i = lineIndex + 1;
    for (; i < lines.Count() && lines.contextAt(i) == closed; ++i) {
        if (!budget.takeLine())
            break;
        open = highlightFrom(lines, i, open);
        LineHighlighted(i);
    }
    if (i < lines.Count())
        leaveToWorkList(control, i);
}

void LineHighlighter::leaveToWorkList(HighlighterOwner& control, int lineIndex)
{
    changedLines->AddRange(lineIndex, 1);
    control.InvalidateLine(lineIndex);
}

void LineHighlighter::DoneWithScreenLines()
{
    send(2);
}

void LineHighlighter::HighlightingDone()
{
    auto message = std::make_shared<Message>(Variant::reference(this), this);
    message->AddInfo(1, 0);
    // Test and queueing in one step: a thread switch between them could queue a second "done".
    MessageCenter::queueMessageUnlessQueued(std::move(message), 1);
}

void LineHighlighter::LineHighlighted(int lineIndex)
{
    send(1, lineIndex);
}

void LineHighlighter::send(int kind, int lineIndex)
{
    auto message = std::make_shared<Message>(Variant::reference(this), this);
    message->AddInfo(1, kind);
    if (kind == 1)
        message->AddInfo(2, lineIndex);
    MessageCenter::sendMessage(message);
}
