// Automatic indentation: a line's indentation follows from the line before it (its indentation,
// the block it opens, whether it goes on in the next line) and from the block it closes, by the
// syntax definition's markers. Real indentation writes one tab per level into the text as
// ordinary undoable changes of the open undo group; visual indentation keeps the text free of
// leading white space and stores pixels in the line for its painting.
//
// Re-indenting in document order carries every change down the text. Callers hold the lines
// lock (ReindentText and updateIndentation take it; a single line is re-indented inside a key's
// change).
#include "editor/view/CodeEditor.h"

#include "highlight/HighlightDefinition.h"
#include "highlight/LinesLock.h"
#include "platform/Baton.h"
#include "platform/CoopThread.h"
#include "platform/Ticks.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/IndentationMarkers.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <string_view>

namespace {
// The cache indentStr cuts from: deeper levels than this get this many tabs.
constexpr int indentStringLength = 256;
constexpr char32_t tabCharacter = U'\t';

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\f' || c == U'\v';
}

std::size_t leadingBlanks(std::u32string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && isBlank(text[n]))
        ++n;
    return n;
}

// A line as indentation reads it, made or not: where its text lies and its indentation. The
// pass over a whole loaded text reads every line this way and makes no line objects.
struct IndentedLine {
    int offset = 0;
    int length = 0; // with the line ending
    int delimiterLength = 0;
    LineIndentation* facts = nullptr;

    // A long line's block marks and colours come from its head (TextLine::longLineHead).
    bool isLong() const { return length - delimiterLength > TextLine::longLineHead; }
    int segmentedLength() const { return isLong() ? TextLine::longLineHead : length; }
};

// The line at index, its indentation open for a change; nullopt outside the table. A change of its
// indentation alone (`marksStay`) leaves the folds alone: a re-indentation does one per line.
std::optional<IndentedLine> indentedLine(LineManager& table, int index, bool marksStay = false)
{
    LineIndentation* const facts = marksStay ? table.indentationToIndent(index) : table.indentationToChange(index);
    if (!facts)
        return std::nullopt;
    return IndentedLine{table.lineStart(index), table.lineLength(index), table.lineDelimiterLength(index), facts};
}

// A line's text without its line ending: a line ends with its own ending, which need not be the
// document's (pasted text keeps its endings). A long line's block marks are read from its head,
// as its colours are.
std::u32string textWithoutEnding(const GapBuffer& storage, const IndentedLine& line)
{
    return storage.getText(line.offset, std::min(line.length - line.delimiterLength, line.segmentedLength()));
}

// Gives a line the block marks and the state out that its text and the state it starts in give it
// (a line's own state in when none is carried to it); answers whether the marks as a walk over
// them sees them changed. Leaves the text read, the line ending included, in text.
bool markLine(IndentationMarkers& markers, const GapBuffer& storage, const IndentedLine& line,
              std::optional<IndentationStates::Number> stateIn, std::u32string& text)
{
    storage.readText(line.offset, line.segmentedLength(), text);
    const std::u32string_view withoutEnding(text.data(), text.size() - (line.isLong() ? 0 : line.delimiterLength));
    const std::u32string_view trimmed = withoutEnding.substr(leadingBlanks(withoutEnding));
    return line.facts->update(markers, stateIn ? *stateIn : line.facts->stateInNumber(), trimmed, line.length == 0);
}

// Where a line's going on in the next line is read from: the whole line with its ending, a long
// line's last part only (the marker stands at the end).
std::u32string continuationText(const GapBuffer& storage, const IndentedLine& line)
{
    const int length = std::min(line.length, TextLine::longLineHead);
    return storage.getText(line.offset + line.length - length, length);
}

// The indentation a line passes on to the lines that build on it. A line whose text changed since
// its last re-indentation holds -1 until a re-indentation reaches it; re-indenting the single
// line after a Return builds on such a line, whose indentation as written stands for it then: its
// leading white space in whole tab stops, so that a file indented with spaces indents the next
// typed line as deep as it looks. Visual indentation leaves nothing in the text to read.
int settledIndent(const IndentedLine& line, const GapBuffer& storage, bool indentVisually, int tabWidth)
{
    if (line.facts->indent() >= 0 || indentVisually)
        return std::max(line.facts->indent(), 0);
    const std::u32string text = textWithoutEnding(storage, line);
    const int stop = std::max(tabWidth, 1);
    int column = 0;
    for (const char32_t c : text) {
        if (c == tabCharacter)
            column = (column / stop + 1) * stop;
        else if (isBlank(c))
            ++column;
        else
            break;
    }
    return column / stop;
}

// The indentation of a line whose block marks are up to date: a block end's opener's; else the
// previous line's, one step deeper after a block header or the first line of a continued
// statement. Records in the line which statement it continues. previous is the line before
// (indentedLine), nullopt for the first. A pass in document order knows it and whether it goes on,
// and saves the search.
int newIndentation(LineManager& table, const GapBuffer& storage, const HighlightDefinition& definition,
                   LineIndentation& line, int lineIndex, const std::optional<IndentedLine>& previous,
                   bool indentVisually, int unit, int tabWidth, std::optional<int> previousContinuation = std::nullopt)
{
    if (line.isBlockEnd()) {
        const int opener = table.previousBlockStartLine(lineIndex, false);
        const std::optional<IndentedLine> openingLine = indentedLine(table, opener);
        return opener >= 0 && openingLine ? settledIndent(*openingLine, storage, indentVisually, tabWidth) : 0;
    }
    if (!previous)
        return 0;
    LineIndentation& previousFacts = *previous->facts;
    // A previous line changed since its last re-indentation gets its block marks from its present
    // text, so that Return after a block header indents the body.
    if (previousFacts.indent() < 0) {
        table.indentationToChange(lineIndex - 1); // its block's summary of marks is to be worked out anew
        const std::u32string previousText = textWithoutEnding(storage, *previous);
        previousFacts.update(definition, previousFacts.stateIn(), previousText.substr(leadingBlanks(previousText)),
                             previous->length == 0);
    }
    const int continuation = previousContinuation
        ? *previousContinuation
        : definition.IsLineContinuation(continuationText(storage, *previous));
    std::optional<IndentedLine> reference = previous;
    int step = 0;
    if (continuation >= 1) {
        // The first continued line goes one marker step in; the further ones line up with it.
        if (previousFacts.continuedFromLine() < 0) {
            line.setContinuedFromLine(lineIndex - 1);
            step = continuation;
        } else {
            line.setContinuedFromLine(previousFacts.continuedFromLine());
        }
    } else {
        // After a continued statement the lines go on from its first line, as if the statement had
        // been written on one line: a header continued over several lines indents its body by its
        // own block step.
        if (previousFacts.continuedFromLine() >= 0)
            reference = indentedLine(table, previousFacts.continuedFromLine());
        if (reference)
            step = reference->facts->blockIndentation();
        line.setContinuedFromLine(-1);
    }
    return reference ? settledIndent(*reference, storage, indentVisually, tabWidth) + step * unit : 0;
}

// For the passes over many lines: once every 64 lines, lets others waiting for the baton run and
// answers whether the deadline, when there is one, has passed.
bool sliceEndsAfter(int lineIndex, const std::optional<std::chrono::steady_clock::time_point>& deadline)
{
    constexpr int linesPerLook = 64;
    if (lineIndex % linesPerLook != 0)
        return false;
    CoopThread::yieldAfterSlice();
    return deadline && std::chrono::steady_clock::now() >= *deadline;
}

} // namespace

std::u32string CodeEditor::indentStr(int levels)
{
    if (mIndentString.empty())
        mIndentString.assign(indentStringLength, tabCharacter);
    return mIndentString.substr(0, static_cast<std::size_t>(std::clamp(levels, 0, indentStringLength)));
}

std::u32string CodeEditor::LTrimLines(const std::u32string& text)
{
    std::u32string result;
    result.reserve(text.size());
    bool atLineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            result += U'\n';
            atLineStart = true;
        } else if (!(atLineStart && isBlank(c))) {
            result += c;
            atLineStart = false;
        }
    }
    return result;
}

bool CodeEditor::private_indentline(int lineIndex, bool replaceIndentation, std::optional<std::u32string>& state)
{
    indentUpTo(lineIndex);
    const std::shared_ptr<LineManager> table = lines();
    LineManager::LinePtr line = table->getLine(lineIndex);
    if (!line)
        return true;
    const std::shared_ptr<const HighlightDefinition> definition = SyntaxDefinition();
    if (!definition) {
        line->setIndent(0);
        return false;
    }
    const GapBuffer& storage = *TextStorage();
    // The line's marks follow its text through UpdateIndentationState below, which the folds hear of.
    std::u32string text = textWithoutEnding(storage, *indentedLine(*table, lineIndex, true));
    std::size_t blanks = leadingBlanks(text);
    const std::u32string trimmed = text.substr(blanks);
    bool changed = false;

    // Visual indentation keeps no indentation in the text.
    if (replaceIndentation && blanks > 0 && IndentVisually()) {
        if (CurrentEventID <= 0)
            CurrentEventID = static_cast<int>(Ticks::now());
        private_replace(line->Offset(), static_cast<int>(blanks), std::u32string(), false, CurrentEventID, true,
                        true);
        line = table->getLine(lineIndex);
        text = trimmed;
        blanks = 0;
        changed = true;
    }

    line->UpdateIndentationState(*definition, state ? *state : line->IndentationStateIn(), trimmed);
    if (line->ChangedIndentStateAndReset())
        changed = true;
    state = line->IndentationStateOut();

    const int indent = newIndentation(*table, storage, *definition, *table->indentationToIndent(lineIndex), lineIndex,
                                      indentedLine(*table, lineIndex - 1, true), IndentVisually(),
                                      IndentVisually() ? IndentPixels : 1, TabWidth());
    if (indent != line->indent()) {
        line->setIndent(indent);
        changed = true;
    }
    if (IndentVisually())
        return changed;

    // A block end's leading white space is always its indentation: kept in front of the new one, a
    // key typed on an indented block end would push it a level deeper each time.
    const std::u32string oldLeading = text.substr(0, blanks);
    const bool replaceLeading = replaceIndentation || line->isBlockEnd();
    const std::u32string newLeading = replaceLeading ? indentStr(indent) : indentStr(indent) + oldLeading;
    if (newLeading != oldLeading) {
        if (CurrentEventID <= 0)
            CurrentEventID = static_cast<int>(Ticks::now());
        private_replace(line->Offset(), static_cast<int>(blanks), newLeading, false, CurrentEventID, true, true);
        changed = true;
    }
    return changed;
}

void CodeEditor::ReindentText()
{
    ReindentText(0, LineCount() - 1);
}

void CodeEditor::ReindentText(int firstLine, int lastLine)
{
    const LinesLock lock(*this);
    // One undo group for the whole run, together with whatever edit is open.
    if (CurrentEventID <= 0)
        CurrentEventID = static_cast<int>(Ticks::now());
    const bool ignoredRepaint = IgnoreRepaint();
    setIgnoreRepaint(true);
    std::optional<std::u32string> state;
    bool changed = false;
    changeInOneRun([&] {
        for (int i = firstLine; i <= lastLine; ++i) {
            if (private_indentline(i, true, state)) {
                InvalidateLine(i);
                changed = true;
            }
            lines()->LineIsIndented(i);
            CoopThread::yieldAfterSlice();
        }
    });
    setIgnoreRepaint(ignoredRepaint);
    if (changed)
        Highlight();
}

void CodeEditor::ComputeIndentation()
{
    if (!SyntaxDefinition())
        return;
    const LinesLock lock(*this);
    lines()->setIndentedUpTo(0);
    // The pass marks every line: what changes left behind is in it.
    lines()->marksDone();
    mIndentationPending = true;
    markIndentation(maxLinesForFolding, std::nullopt);
    lines()->IndentationFinished();
    InvalidateAllLines();
    Redraw(false);
    if (mIndentationPending)
        startIndentSlices();
}

bool CodeEditor::IndentationPending()
{
    return mIndentationPending || lines()->MarksDue();
}

void CodeEditor::startIndentSlices()
{
    if (!mIndentationTimer) {
        mIndentationTimer = new QTimer(this);
        mIndentationTimer->setSingleShot(true);
        connect(mIndentationTimer, &QTimer::timeout, this, &CodeEditor::indentSlice);
    }
    if (!mIndentationTimer->isActive())
        mIndentationTimer->start(0);
}

void CodeEditor::marksFollowChange(int fromLine)
{
    const std::shared_ptr<LineManager> table = lines();
    if (!table->MarksDue() || mChangeRunDepth > 0)
        return;
    // A change's lines get their marks at once, as many as a loaded text's lines do at its open;
    // a longer stretch goes on in the slices that mark the rest of a loaded text. So a paste
    // costs no more than opening what it pastes, and a key typed costs a line or so however long
    // the text is, also while an earlier change's marks are still being carried down above it.
    const int changed = table->LastChangedLine();
    markChangedLines(fromLine < 0 ? changed : fromLine, changed + maxLinesForFolding, std::nullopt);
    if (table->MarksDue())
        startIndentSlices();
}

void CodeEditor::changeInOneRun(const std::function<void()>& changes)
{
    // What reads the marks during the run (a re-indentation) finds those of earlier changes done.
    if (mChangeRunDepth == 0 && lines()->MarksDue())
        markChangedLines(0, LineCount(), std::nullopt);
    ++mChangeRunDepth;
    {
        // Left by a failure, the lines due are marked in the slices.
        const auto leave = qScopeGuard([this] {
            if (--mChangeRunDepth == 0 && lines()->MarksDue())
                startIndentSlices();
        });
        changes();
    }
    // From the first line due: a run's changes lie all over the lines it went through.
    if (mChangeRunDepth == 0)
        marksFollowChange(lines()->MarksDueFrom());
}

void CodeEditor::markChangedLines(int fromLine, int untilLine,
                                  std::optional<std::chrono::steady_clock::time_point> deadline)
{
    const std::shared_ptr<LineManager> table = lines();
    if (!table->MarksDue())
        return;
    const std::shared_ptr<const HighlightDefinition> definition = SyntaxDefinition();
    if (!definition) {
        table->marksDone();
        return;
    }
    // Wherever the walk stops, the blocks whose ends it moved hide what they now cover.
    const auto settleFolds = qScopeGuard([&table] { table->foldsFollowMarks(); });
    const GapBuffer& storage = *TextStorage();
    IndentationMarkers markers(*definition);
    // The lines the pass over a loaded text has not reached yet are that pass's.
    const int end = mIndentationPending ? std::min(table->IndentedUpTo(), table->Count()) : table->Count();
    std::u32string text;
    while (const std::optional<LineManager::MarksDueStretch> due = table->takeMarksDue(fromLine)) {
        int i = due->from;
        std::optional<IndentationStates::Number> state;
        if (const LineIndentation* previous = table->indentationAt(i - 1))
            state = previous->stateOutNumber();
        for (;; ++i) {
            // Past the lines made, a line that starts in the state the line above ends in keeps its
            // marks, and so do all below it up to the next stretch due.
            if (i >= end
                || (i > due->madeTo && state
                    && IndentationStates::same(*state, table->indentationAt(i)->stateInNumber())))
                break;
            if (i >= untilLine) {
                table->addMarksDue({i, due->madeTo});
                return;
            }
            const IndentedLine line = *indentedLine(*table, i);
            // The changed-state flag is left for the re-indentation to read: marked here or not, a
            // line whose state changed since it was last re-indented counts as changed.
            if (markLine(markers, storage, line, state, text) && i > due->madeTo)
                InvalidateLine(i);
            state = line.facts->stateOutNumber();
            if (sliceEndsAfter(i, deadline)) {
                table->addMarksDue({i + 1, due->madeTo});
                return;
            }
        }
        // A stretch the walk went over is walked again: its lines made are due whatever their states.
        fromLine = due->from;
    }
}

void CodeEditor::indentSlice()
{
    if (!IndentationPending())
        return;
    // A slice short enough that typing and scrolling meanwhile feel no wait. Shorter than the
    // baton's slice too: past that the pass's yields would hand the baton to a waiting
    // highlighter, which would only find the lines locked and hand it straight back. And short
    // beside the pause below, so that the main thread does not use up its share of the processor
    // while a highlighter runs: the system makes a thread that ran past its share wait when it
    // next wakes, and with another program busy on the processor, slices of a millisecond held
    // the event loop up for 5 ms every 8 ms until the pass ended.
    constexpr auto sliceTime = std::chrono::microseconds(250);
    constexpr int pauseMs = 1;
    {
        const LinesLock lock(*this);
        const auto deadline = std::chrono::steady_clock::now() + sliceTime;
        // The lines changes left behind first: the pass over a loaded text goes on from the line
        // above where it stands, which must be marked.
        markChangedLines(0, LineCount(), deadline);
        if (!lines()->MarksDue() && mIndentationPending)
            markIndentation(LineCount(), deadline);
    }
    if (IndentationPending()) {
        // While a highlighter colours the text just loaded (this editor's, which does much of
        // it without the baton, or another that waits for the baton), the pass takes turns with
        // it, a pause after each slice. Back to back, the slices kept the main thread busy from
        // one pass of its event loop to the next, the highlighter ran only between two of them,
        // and the system, which shares the processor fairly among threads, later held the main
        // thread back for as long as it had run ahead: gaps of 15-20 ms in the event loop once
        // the highlighter ran on its own.
        mIndentationTimer->start(HighLighterTaskBusy() || Baton::waitingCount() > 0 ? pauseMs : 0);
    } else {
        InvalidateAllLines();
        Redraw(false);
    }
}

void CodeEditor::indentUpTo(int lineIndex)
{
    const std::shared_ptr<LineManager> table = lines();
    // The lines a run of changes makes are marked when it ends: those before it were marked as it
    // began.
    const bool changedDue = mChangeRunDepth == 0 && table->MarksDue() && table->MarksDueFrom() <= lineIndex;
    const bool loadDue = mIndentationPending && table->IndentedUpTo() <= lineIndex;
    if (!changedDue && !loadDue)
        return;
    const LinesLock lock(*this);
    // When the pass over a loaded text is to go on, the changed lines above it must all be done.
    markChangedLines(0, loadDue ? table->Count() : lineIndex + 1, std::nullopt);
    if (loadDue)
        markIndentation(lineIndex + 1, std::nullopt);
}

void CodeEditor::markIndentation(int untilLine, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    const std::shared_ptr<const HighlightDefinition> definition = SyntaxDefinition();
    const std::shared_ptr<LineManager> table = lines();
    if (!definition) {
        mIndentationPending = false;
        return;
    }
    const GapBuffer& storage = *TextStorage();
    const int unit = IndentVisually() ? IndentPixels : 1;
    // The markers as the pass tests them, looked up once per state met in this call.
    IndentationMarkers markers(*definition);
    // What the pass carries from line to line, taken from the line before where it starts: a
    // change between two slices has left that line as it is now.
    int i = std::clamp(table->IndentedUpTo(), 0, table->Count());
    // Nothing in the pass makes line objects (the lines lock keeps the highlighter out), so where a
    // line's facts lie stays as it is from one line to the next.
    std::optional<IndentedLine> previous = indentedLine(*table, i - 1);
    std::optional<IndentationStates::Number> state;
    std::optional<int> previousContinuation;
    if (previous) {
        state = previous->facts->stateOutNumber();
        previousContinuation = definition->IsLineContinuation(
            previous->isLong() ? continuationText(storage, *previous) : storage.getText(previous->offset, previous->length));
    }
    std::u32string text;
    const int end = std::min(untilLine, table->Count());
    for (; i < end; ++i) {
        const IndentedLine line = *indentedLine(*table, i);
        LineIndentation& facts = *line.facts;
        const bool isLong = line.isLong();
        markLine(markers, storage, line, state, text);
        facts.takeChangedState();
        state = facts.stateOutNumber();
        facts.setIndent(newIndentation(*table, storage, *definition, facts, i, previous, IndentVisually(), unit,
                                       TabWidth(), previousContinuation));
        previous = line;
        previousContinuation = isLong ? definition->IsLineContinuation(continuationText(storage, line))
                                      : definition->IsLineContinuation(text);
        if (sliceEndsAfter(i, deadline)) {
            ++i;
            break;
        }
    }
    table->setIndentedUpTo(i);
    if (i >= table->Count())
        mIndentationPending = false;
}

void CodeEditor::updateIndentation()
{
    // Visual indentation lives in the lines alone: an edited line holds none until a
    // re-indentation reaches it, so it would be drawn at the left edge. Re-indenting it changes
    // no text, so it is done before every paint whether or not the whole text is kept indented.
    if (!KeepEntireTextIndented() && !IndentVisually())
        return;
    const LinesLock lock(*this);
    const bool replace = !IndentVisually();
    const std::shared_ptr<LineManager> table = lines();
    // Lines are drawn at their indentation: the pass must have reached the last one in view (a
    // text the pass does in slices is too long to fold, so its rows are its lines).
    if (IndentVisually())
        indentUpTo(ScrollPosition() + MaxVisibleLines());
    std::optional<std::u32string> state;
    // Past the pending lines, a change goes on down only as far as lines keep changing.
    changeInOneRun([&] {
        for (int i = table->FirstLineForIndentation(); i < LineCount(); ++i) {
            const bool changed = private_indentline(i, replace, state);
            if (!changed && table->LastLineForIndentation() < i)
                break;
            if (!IndentVisually())
                InvalidateLine(i);
            CoopThread::yieldAfterSlice();
        }
    });
    table->IndentationFinished();
}
