#include "highlight/LineHighlighter.h"

#include "highlight/ColouringBatch.h"
#include "highlight/HighlightContext.h"
#include "highlight/HighlightDefinition.h"
#include "highlight/LinesLock.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "platform/Baton.h"
#include "platform/CriticalSection.h"
#include "platform/RegexException.h"
#include "textmodel/DataRange.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/LineManager.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/TextLine.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>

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

// Sets a flag for its lifetime (to value), also when an exception (a killed run's) unwinds it.
class SetWhileAlive {
public:
    explicit SetWhileAlive(bool& flag, bool value = true) : mFlag(flag) { mFlag = value; }
    ~SetWhileAlive() { mFlag = false; }
    SetWhileAlive(const SetWhileAlive&) = delete;
    SetWhileAlive& operator=(const SetWhileAlive&) = delete;

private:
    bool& mFlag;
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
    // Colours left by a run that was killed may be made of a definition replaced since.
    mBatch.clear();
    mRunColouredFirst = std::numeric_limits<int>::max();
    mRunColouredLast = -1;
    std::optional<LinesLock> wholeRun;
    const bool lockedForRun = !control->IndentVisually() && control->KeepEntireTextIndented();
    if (lockedForRun)
        wholeRun.emplace(*control);
    const SetWhileAlive holdsWholeRun(mLockedForRun, lockedForRun);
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
    const auto [first, last] = linesInView(*control);
    const bool sameView = first == mViewFirst && inView.Length() == mViewLength;
    mViewFirst = first;
    mViewLength = inView.Length();
    mViewAdditions = changedLines->Additions();
    if (!sameView)
        mViewUnresolved = false;
    int pendingInView = 0;
    if (!changedLines->NextLine(first, pendingInView) || pendingInView > last)
        return;
    const std::shared_ptr<LineManager> lines = mLines.lock();
    if (!lines || first >= lines->Count())
        return;

    int from = first;
    int firstPending = 0;
    changedLines->NextLine(0, firstPending);
    if (firstPending < first) {
        // The lines above the view are not all coloured: the first line in view is coloured now
        // only from the context it certainly starts in, else the pass reaches it in turn.
        const std::optional<std::shared_ptr<HighlightContext>> in = startContextOf(*lines, first, firstPending);
        if (!in) {
            mViewUnresolved = true;
            return;
        }
        // The line above keeps the worked-out start as its end while it waits for the pass, which
        // then finds that end unchanged and leaves the lines in view as they are. A line above
        // that is not pending ends so already, or the pass will carry its new end down. The
        // first line in view, pending or not, was coloured from the end the line above had then.
        const bool startChanged = lines->contextAt(first - 1) != *in;
        int above = 0;
        if (startChanged && changedLines->NextLine(first - 1, above) && above == first - 1)
            lines->getLine(first - 1)->Context = *in;
        if (changedLines->RemoveLine(first) || startChanged)
            highlightLineFrom(*control, *lines, first, *in);
        from = first + 1;
        CoopThread::yieldAfterSlice();
    }
    // From here every line starts in the end of the line above, as the pass would colour it.
    for (int i = from; i <= last; ++i) {
        if (changedLines->RemoveLine(i))
            HighlightLine(i);
        CoopThread::yieldAfterSlice();
    }
    mViewAdditions = changedLines->Additions();
    showLinesColouredInView();
}

std::pair<int, int> LineHighlighter::linesInView(HighlighterOwner& control)
{
    const DataRange& inView = control.VisibleLineRange();
    const int first = inView.Offset();
    return {first, first + std::max(control.MaxVisibleLines(), inView.Length()) + 1};
}

// Besides the pass over the lines in view, the pass over the dirty lines colours lines in view:
// when it reaches them in its turn (their start could not be worked out before it got there), when
// a carry from far above reaches them, and when the walk over a long line finds it leaves a context
// open or closed that its head did not and carries that down. Each line only marks itself for the
// next paint: without a request of the run the view kept its old colours until something else
// painted it. Every line the run colours is noted (LineHighlighted), and each step of the run (the
// pass over the lines in view, a batch, a walk's commit) asks once, however many of its lines are
// in view.
void LineHighlighter::showLinesColouredInView()
{
    const int first = std::exchange(mRunColouredFirst, std::numeric_limits<int>::max());
    const int last = std::exchange(mRunColouredLast, -1);
    HighlighterOwner* const control = owner();
    if (!control || last < 0)
        return;
    const auto [viewFirst, viewLast] = linesInView(*control);
    if (first <= viewLast && last >= viewFirst)
        DoneWithScreenLines();
}

bool LineHighlighter::viewNeedsWork()
{
    HighlighterOwner* const control = owner();
    if (!control)
        return false;
    const DataRange& inView = control->VisibleLineRange();
    if (inView.Offset() != mViewFirst || inView.Length() != mViewLength)
        return true;
    return !mViewUnresolved && changedLines->Additions() != mViewAdditions;
}

// Each line maps the context it starts in to the one it ends in, by its own text alone. Walking
// up from the line, the lines passed make up one map from the context the walk's top line starts
// in to the context the line starts in; once that map gives one context whatever it is given
// (a line that closes every context and opens none, say), the line's start is certain. So is it
// when the walk reaches the first pending line, whose start the lines above it settle. A
// definition none of whose contexts can outlast a line needs no walk.
std::optional<std::shared_ptr<HighlightContext>> LineHighlighter::startContextOf(LineManager& lines, int lineIndex,
                                                                                 int firstPending)
{
    const HighlightDefinition* const syntax = definition.get();
    if (!syntax || !linesCanStartInsideAContext())
        return std::shared_ptr<HighlightContext>();
    std::vector<std::shared_ptr<HighlightContext>> states = syntax->lineSpanningContexts();
    states.insert(states.begin(), nullptr);
    const auto stateOf = [&](const std::shared_ptr<HighlightContext>& context) {
        const auto found = std::find(states.begin(), states.end(), context);
        return found == states.end() ? -1 : static_cast<int>(found - states.begin());
    };
    // image[j]: the state lineIndex starts in when the walk's top line starts in states[j].
    std::vector<int> image(states.size());
    std::iota(image.begin(), image.end(), 0);
    std::vector<int> composed(states.size());
    const int top = std::max(firstPending, lineIndex - StartSearchLineLimit);
    for (int above = lineIndex - 1; above >= top; --above) {
        // A long line's end is worked out away from the baton, by the pass in turn.
        if (walksWholeLine(lines, above))
            return std::nullopt;
        for (std::size_t j = 0; j < states.size(); ++j) {
            const int end = stateOf(lines.endContextFrom(above, *syntax, *buffer, states[j]));
            if (end < 0)
                return std::nullopt;
            composed[j] = image[static_cast<std::size_t>(end)];
        }
        image.swap(composed);
        if (std::all_of(image.begin(), image.end(), [&](int state) { return state == image.front(); }))
            return states[static_cast<std::size_t>(image.front())];
        if (above == firstPending) {
            const int in = stateOf(lines.contextAt(above - 1));
            if (in < 0)
                return std::nullopt;
            return states[static_cast<std::size_t>(image[static_cast<std::size_t>(in)])];
        }
        CoopThread::yieldAfterSlice();
    }
    return std::nullopt;
}

void LineHighlighter::ProcessDirtyLines()
{
    using Clock = std::chrono::steady_clock;
    for (;;) {
        HighlighterOwner* const control = owner();
        if (!control)
            return;
        bool copied = false;
        std::optional<int> walkFirst;
        {
            // The next pending lines are copied, to be coloured while the editor goes on, unless
            // the last loop left colours of the first of them.
            const LinesLock lock(*control);
            const std::shared_ptr<LineManager> lines = mLines.lock();
            if (!lines)
                return;
            const ModifiedLineRangeManager::Hold hold(*changedLines);
            int first = 0;
            if (!changedLines->NextLine(0, first))
                return;
            if (walksWholeLine(*lines, first))
                walkFirst = first;
            else if (!mBatch.holds(first)) {
                const bool carry = linesCanStartInsideAContext();
                mBatch.take(*lines, *buffer, *changedLines, first, carry ? lines->contextAt(first - 1) : nullptr,
                            carry);
                copied = !mBatch.empty();
            }
        }
        if (walkFirst) {
            walkLongLine(*walkFirst);
            showLinesColouredInView();
            CoopThread::yieldAfterSlice();
            if (viewNeedsWork())
                return;
            continue;
        }
        if (copied && definition) {
            // Only the thread's own copies and the definition, which the editor replaces only
            // while the thread is stopped, are read away from the baton, and the kill flag.
            const HighlightDefinition& syntax = *definition;
            CoopThread::outsideTurn([this, &syntax] { mBatch.colour(syntax, &CoopThread::isKillRequested); });
        }
        bool drained = false;
        {
            // A batch of lines under one hold of the locks: taking them for every line cost more
            // than colouring most lines. The batch ends with the lines coloured meanwhile; lines
            // coloured here (lines pending above them, after an edit, or lines the batch could not
            // copy) end it after their share of time. It ends at once when the editor waits for
            // the baton or the lines lock to edit or paint; the colours not taken yet wait for the
            // next loop.
            const LinesLock lock(*control);
            const std::shared_ptr<LineManager> lines = mLines.lock();
            if (!lines)
                return;
            const ModifiedLineRangeManager::Hold hold(*changedLines);
            const SetWhileAlive colouring(mUsingBatch);
            const Clock::time_point batchEnd = Clock::now() + BatchTime;
            // The clock is read every few lines, most of which take less time than reading it, and
            // after a line that carried a context down over others.
            unsigned sinceClock = 0;
            for (;;) {
                int lineIndex = 0;
                if (!changedLines->NextLine(0, lineIndex)) {
                    drained = true;
                    break;
                }
                if (!mBatch.empty() && lineIndex > mBatch.lastLine())
                    break;
                if (walksWholeLine(*lines, lineIndex))
                    break; // walked away from the baton in the next loop
                changedLines->RemoveLine(lineIndex);
                const unsigned before = mLinesColoured;
                const unsigned kept = mBatch.linesHandedOut();
                highlightPending(*control, *lines, lineIndex);
                if (editorWaits(*lines) || viewNeedsWork())
                    break;
                // Keeping colours made away from the baton costs a fraction of making them, and a
                // batch holds no more than a share of time's worth of them.
                sinceClock += (mLinesColoured - before) - (mBatch.linesHandedOut() - kept);
                if (sinceClock >= BatchClockEvery) {
                    sinceClock = 0;
                    if (Clock::now() >= batchEnd)
                        break;
                }
            }
        }
        showLinesColouredInView();
        if (drained)
            return;
        // Outside the lock, so that the editor can edit or paint between two batches.
        CoopThread::yieldAfterSlice();
        // A view moved far below the pass is coloured before the pass goes on.
        if (viewNeedsWork())
            return;
    }
}

bool LineHighlighter::editorWaits(const LineManager& lines) const
{
    if (Baton::mainThreadWaits())
        return true;
    // While the run holds the lines lock from start to end, the editor waiting for it gets it only
    // once the run is over: a batch that ended for it would only end.
    return !mLockedForRun && lines.linesLock && lines.linesLock->hasWaiters();
}

void LineHighlighter::HighlightLine(int lineIndex)
{
    HighlighterOwner* const control = owner();
    if (!control)
        return;
    const LinesLock lock(*control);
    const std::shared_ptr<LineManager> lines = mLines.lock();
    if (!lines)
        return;
    highlightPending(*control, *lines, lineIndex);
}

void LineHighlighter::highlightPending(HighlighterOwner& control, LineManager& lines, int lineIndex)
{
    if (lineIndex < 0 || lineIndex >= lines.Count())
        return; // a stale index: the lines below were removed after it was queued
    // Where no context outlasts a line, every line starts outside any (whatever the line above
    // kept of an earlier definition).
    highlightLineFrom(control, lines, lineIndex,
                      linesCanStartInsideAContext() ? lines.contextAt(lineIndex - 1) : nullptr);
}

bool LineHighlighter::linesCanStartInsideAContext()
{
    if (mSpanningFor != definition) {
        mSpanningFor = definition;
        mSpanning = definition && !definition->lineSpanningContexts().empty();
    }
    return mSpanning;
}

void LineHighlighter::highlightLineFrom(HighlighterOwner& control, LineManager& lines, int lineIndex,
                                        const std::shared_ptr<HighlightContext>& in)
{
    const bool folding = control.EnableLineFoldings();
    // Lines nobody asked for stay unmade: their colours wait in the line table.
    const std::shared_ptr<HighlightContext> old = lines.contextAt(lineIndex);
    const std::shared_ptr<HighlightContext> now = highlightFrom(lines, lineIndex, in);

    // A line never made carries no fold and no block mark. The table holds the folds to the marks
    // it heard of changing: it opens a fold whose block lost its end or grew over shown lines, and
    // leaves one that agrees with its block as it is.
    if (const TextLine* made = lines.madeLine(lineIndex); folding && made && (made->isBlockStart() || made->folded))
        lines.foldsFollowMarks();
    LineHighlighted(lineIndex);

    if (now)
        carryOpenContextDown(control, lines, lineIndex, now, now != old);
    else if (old)
        carryCloseDown(control, lines, lineIndex, old);
}

std::shared_ptr<HighlightContext> LineHighlighter::highlightFrom(LineManager& lines, int lineIndex,
                                                                 const std::shared_ptr<HighlightContext>& in)
{
    // Only the pass itself takes colours from its batch: the main thread colours the caret line
    // while the batch may be coloured away from the baton.
    ColouredText* const coloured =
        CoopThread::current() == this && mUsingBatch ? mBatch.coloured(lineIndex, in, lines, *buffer) : nullptr;
    if (!walksWholeLine(lines, lineIndex))
        return lines.highlightLine(lineIndex, definition.get(), *buffer, in, kPlainTextColor, coloured);
    // Only a long line's head is coloured here, and the context it leaves open comes from its
    // whole text, which walkLongLine walks away from the baton. Until then the line keeps the end
    // it had, so that nothing below changes for a guess, and stays pending.
    const std::shared_ptr<HighlightContext> before = lines.contextAt(lineIndex);
    lines.highlightLine(lineIndex, definition.get(), *buffer, in, kPlainTextColor, nullptr);
    TextLine& line = *lines.getLine(lineIndex);
    if (mWalked && mWalked->index == lineIndex && mWalked->start == in) {
        line.Context = mWalked->open;
    } else {
        line.Context = before;
        if (HighlighterOwner* const control = owner())
            leaveToWorkList(*control, lineIndex);
    }
    return line.Context;
}

bool LineHighlighter::walksWholeLine(LineManager& lines, int lineIndex)
{
    // The length first: it is known without making the line.
    return lineIndex >= 0 && lineIndex < lines.Count() && lines.lineLength(lineIndex) > TextLine::longLineHead &&
           linesCanStartInsideAContext() && lines.getLine(lineIndex)->isLong();
}

// The walk reads a copy of the line, taken a slice at a time so that the editor goes on between
// slices, and searches it without the baton; a 50 MB line takes about a second. Any edit meanwhile
// (every edit adds to the work list) makes the walk moot: the line is still pending, and the next
// loop of the pass walks its new text. So while the line is typed in, its end follows once the
// typing pauses, and the keys never wait for the walk.
void LineHighlighter::walkLongLine(int lineIndex)
{
    HighlighterOwner* const control = owner();
    if (!control || !definition)
        return;
    const unsigned additions = changedLines->Additions();
    int offset = 0;
    int length = 0;
    std::shared_ptr<HighlightContext> start;
    {
        const LinesLock lock(*control);
        const std::shared_ptr<LineManager> lines = mLines.lock();
        if (!lines || lineIndex >= lines->Count())
            return;
        offset = lines->lineStart(lineIndex);
        length = lines->lineLength(lineIndex);
        start = lines->contextAt(lineIndex - 1);
    }
    // Not filled on allocation: the first touch of its pages is the copy's, a slice at a time.
    const auto text = std::make_unique_for_overwrite<char32_t[]>(static_cast<std::size_t>(length) + 1);
    for (int copied = 0; copied < length;) {
        {
            const LinesLock lock(*control);
            if (changedLines->Additions() != additions)
                return;
            const int count = std::min(WalkCopySlice, length - copied);
            buffer->copyText(offset + copied, count, text.get() + copied);
            copied += count;
        }
        CoopThread::yieldAfterSlice();
    }
    text[static_cast<std::size_t>(length)] = U'\r'; // as a line's text is closed for the patterns
    std::shared_ptr<HighlightContext> open;
    // Only the copy and the definition, which the editor replaces only while the thread is
    // stopped, are read away from the baton.
    const HighlightDefinition& syntax = *definition;
    CoopThread::outsideTurn([&] {
        try {
            // A close or a new text waits for the thread to end: a walk over a long line would
            // keep it waiting for as long as the walk takes.
            open = syntax.OpenContextAtEnd(std::u32string_view(text.get(), static_cast<std::size_t>(length) + 1), start,
                                           &CoopThread::isKillRequested);
        } catch (const RegexException&) {
            open = nullptr; // as a line whose colouring raised: its plain split opens nothing
        }
    });
    if (CoopThread::isKillRequested())
        return; // the walk may have stopped half way; the line stays due for the next run
    const LinesLock lock(*control);
    const std::shared_ptr<LineManager> lines = mLines.lock();
    if (!lines || changedLines->Additions() != additions)
        return;
    const ModifiedLineRangeManager::Hold hold(*changedLines);
    if (!changedLines->RemoveLine(lineIndex))
        return;
    mWalked = WalkedLine{lineIndex, start, open};
    highlightLineFrom(*control, *lines, lineIndex, start);
    mWalked.reset();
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
            // Coloured from the end of the line above: the pass need not colour it again (unless
            // it is a long line still to be walked, which highlightFrom leaves pending).
            changedLines->RemoveLine(i);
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
    if (i + 1 < lines.Count())
        leaveToWorkList(control, i + 1);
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
        changedLines->RemoveLine(i);
        open = highlightFrom(lines, i, open);
        LineHighlighted(i);
    }
    if (i < lines.Count())
        leaveToWorkList(control, i);
}

void LineHighlighter::leaveToWorkList(HighlighterOwner& control, int lineIndex)
{
    const unsigned additions = changedLines->Additions();
    changedLines->AddRange(lineIndex, 1);
    control.InvalidateLine(lineIndex);
    // The pass takes the line up next, the lowest one pending: it is no edit that the lines in
    // view must be looked at again for (viewNeedsWork). Taken for one, it ended the pass's batch
    // at every line below a block comment. Nothing else adds meanwhile: the thread holds the baton.
    if (CoopThread::current() == this)
        mViewAdditions += changedLines->Additions() - additions;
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
    ++mLinesColoured;
    // The main thread colouring the caret line repaints it with its edit.
    if (CoopThread::current() == this) {
        mRunColouredFirst = std::min(mRunColouredFirst, lineIndex);
        mRunColouredLast = std::max(mRunColouredLast, lineIndex);
    }
    send(1, lineIndex);
}

void LineHighlighter::send(int kind, int lineIndex)
{
    if (kind == 1 && !mLineMessageOut) {
        // One message serves every line: it is delivered at once and kept by nobody, and a whole
        // text sends a million of them. A line coloured while it is out (a receiver that yields,
        // the main thread colouring the caret line meanwhile) gets a message of its own.
        if (!mLineMessage) {
            mLineMessage = std::make_shared<Message>(Variant::reference(this), this);
            mLineMessage->AddInfo(1, kind);
        }
        mLineMessage->AddInfo(2, lineIndex);
        const SetWhileAlive out(mLineMessageOut);
        MessageCenter::sendMessage(mLineMessage);
        return;
    }
    auto message = std::make_shared<Message>(Variant::reference(this), this);
    message->AddInfo(1, kind);
    if (kind == 1)
        message->AddInfo(2, lineIndex);
    MessageCenter::sendMessage(message);
}
