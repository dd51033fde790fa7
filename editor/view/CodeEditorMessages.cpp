// Messages of the line table and of the highlighter: a new line count, changed lines for the
// highlighter's work list, a new longest line, removed symbol lines, highlighted lines, the lines
// in view done and highlighting done.
//
// Threads: the highlighter's "line highlighted" and "lines in view done", and the line table's
// line count when the highlighter's fold upkeep folds or unfolds, arrive on the highlighter
// thread. There the control only records (a line to repaint, a line with symbols, an armed
// repaint); the line count is queued back to the main thread, whose reaction touches the scroll
// bar and the owner. Everything else arrives on the main thread.
#include "editor/view/CodeEditor.h"

#include "highlight/LineHighlighter.h"
#include "highlight/SymbolTable.h"
#include "highlight/ModifiedLineRangeManager.h"
#include "platform/MainThread.h"
#include "platform/VariantDictionary.h"
#include "textmodel/LineManager.h"
#include "textmodel/Message.h"
#include "textmodel/MessageCenter.h"
#include "textmodel/TextLine.h"

#include <cstdlib>

namespace {
// Kinds of the line table's messages (entry 1).
enum LineTableMessage : int {
    LineCountMessage = 1,    // 2: the line count
    LinesChangedMessage = 2, // 2: first line, 3: count, 4: how many lines they replaced (after an edit)
    LongestLineMessage = 3,  // 2: index of the longest line
    SymbolsRemovedMessage = 4, // 2: dictionary whose keys are the removed lines that held symbols
};

// Kinds of the highlighter's messages (entry 1).
enum HighlighterMessage : int {
    HighlightingDoneMessage = 0,   // queued, arrives on the main thread
    LineHighlightedMessage = 1,    // 2: the line index
    LinesInViewDoneMessage = 2,
};

int entry(const Message& message, int key)
{
    return static_cast<int>(message.Info(key).toInteger());
}

// The same message again, to be queued: the one being delivered is its sender's.
std::shared_ptr<Message> copyOf(const Message& message)
{
    auto copy = std::make_shared<Message>(message.MessageType(), message.Sender());
    for (const auto& [key, value] : message)
        copy->AddInfo(key, value);
    return copy;
}
} // namespace

void CodeEditor::receiveMessage(Message& message)
{
    const int kind = entry(message, 1);
    // The table's pointer as it is: the highlighter sends a message for every line it colours.
    if (mLines && message.Sender() == mLines.get()) {
        switch (kind) {
        case LineCountMessage:
            // The fold upkeep of the highlighter: handled again when the queue delivers it.
            if (!MainThread::isCurrent()) {
                MessageCenter::queueMessage(copyOf(message));
                break;
            }
            LineCountChanged(entry(message, 2));
            break;
        case LinesChangedMessage: {
            const int first = entry(message, 2);
            const int count = entry(message, 3);
            markChangedRows(first, count, message.Info(4));
            // The line being edited is coloured before the change returns, ahead of the work list.
            if (first == CaretLine() && HighLighterTaskBusy())
                mHighlighter->HighlightLine(first);
            if (skipsDirtyLinesWhileLoading())
                break;
            // The pending lines below an edit that changed the number of lines move with their text.
            if (const Variant replaced = message.Info(4); !replaced.isNil())
                modifiedLines()->LinesReplaced(first, static_cast<int>(replaced.toInteger()), count);
            modifiedLines()->AddRange(first, count);
            break;
        }
        case LongestLineMessage:
            MaxLineLengthChanged(entry(message, 2));
            break;
        case SymbolsRemovedMessage:
            if (const auto* removed = message.Info(2).as<VariantDictionary>())
                LineSymbolsRemoved(*removed);
            break;
        default:
            break;
        }
        return;
    }
    if (mHighlighter && message.Sender() == mHighlighter.get()) {
        switch (kind) {
        case HighlightingDoneMessage:
            raiseEvent(events.HighlightingComplete);
            break;
        case LineHighlightedMessage:
            LineHighlighted(entry(message, 2));
            break;
        case LinesInViewDoneMessage:
            // Off the main thread this only arms the posted repaint. The lines coloured are marked.
            redrawChangedRows();
            break;
        default:
            break;
        }
        return;
    }
    // Last: only the pop-up's messages, all on the main thread, get this far.
    receiveSuggestionMessage(message);
}

void CodeEditor::LineCountChanged(int)
{
    // The gutter measures itself again when the count differs (LineNumOffset).
    raiseEvent(events.LineCountChanged, lines()->Count());
    CalculateMaxVerticalSB();
    // The window's picture needs no more: the edit marked its lines from itself down, and lines
    // hidden or shown move the lines of the rows, which the paint compares.
    recordInvalidLine(-1);
}

void CodeEditor::markChangedRows(int first, int count, const Variant& replaced)
{
    // Lines that came or went move every line below them to another row.
    constexpr int manyLines = 64;
    if ((!replaced.isNil() && replaced.toInteger() != count) || count > manyLines) {
        mPicture.markFrom(first);
        return;
    }
    for (int i = first; i < first + count; ++i)
        mPicture.markLine(i);
}

void CodeEditor::LineHighlighted(int lineIndex)
{
    InvalidateLine(lineIndex);
    // A line that lost its symbols stays in the set; listing it yields nothing. Only a line with
    // symbols is made for the set: the others' colours wait in the line table until shown.
    if (!mLines || !mLines->hasSymbolsAt(lineIndex))
        return;
    const LineManager::LinePtr line = lines()->getLine(lineIndex);
    if (!line)
        return;
    if (!CurrentDocumentSymbols)
        CurrentDocumentSymbols = std::make_unique<SymbolLineSet>();
    CurrentDocumentSymbols->add(line);
}

void CodeEditor::LineSymbolsRemoved(const VariantDictionary& removed)
{
    if (!CurrentDocumentSymbols)
        return;
    for (const auto& [key, value] : removed) {
        if (const auto* line = key.as<TextLine>())
            CurrentDocumentSymbols->remove(line);
    }
}

void CodeEditor::MaxLineLengthChanged(int lineIndex)
{
    if (lineIndex < 0)
        return;
    const LineManager::LinePtr line = lines()->getLine(lineIndex);
    if (!line)
        return;
    // A longest line one character longer or shorter keeps its measured width.
    if (std::abs(line->Length() - lastLongestLineLength) < 2)
        return;
    lastLongestLineLength = line->Length();
    const float width = line->TextWidth(TextStorage().get(), &tmpPicture(), DisplayInvisibleCharacters(), -1);
    if (width == lastLongestLinePixels)
        return;
    lastLongestLinePixels = width;
    raiseEvent(events.MaxLineLengthChanged, width);
    CalculateMaxHorizontalSB();
}
