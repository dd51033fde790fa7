// Messages of the line table: a new line count, changed lines for the highlighter's work list and
// a new longest line.
#include "editor/view/CodeEditor.h"

#include "highlight/ModifiedLineRangeManager.h"
#include "textmodel/LineManager.h"
#include "textmodel/Message.h"
#include "textmodel/TextLine.h"

#include <cstdlib>

namespace {
// Kinds of the line table's messages (entry 1).
enum LineTableMessage : int {
    LineCountMessage = 1,   // 2: the line count
    LinesChangedMessage = 2, // 2: first line, 3: count, 4: how many lines they replaced (after an edit)
    LongestLineMessage = 3, // 2: index of the longest line
};

int entry(const Message& message, int key)
{
    return static_cast<int>(message.Info(key).toInteger());
}
} // namespace

void CodeEditor::receiveMessage(Message& message)
{
    const int kind = entry(message, 1);
    if (message.Sender() != lines().get())
        return;
    switch (kind) {
    case LineCountMessage:
        LineCountChanged(entry(message, 2));
        break;
    case LinesChangedMessage: {
        if (skipsDirtyLinesWhileLoading())
            break;
        const int first = entry(message, 2);
        const int count = entry(message, 3);
        // The pending lines below an edit that changed the number of lines move with their text.
        if (const Variant replaced = message.Info(4); !replaced.isNil())
            modifiedLines()->LinesReplaced(first, static_cast<int>(replaced.toInteger()), count);
        modifiedLines()->AddRange(first, count);
        break;
    }
    case LongestLineMessage:
        MaxLineLengthChanged(entry(message, 2));
        break;
    default:
        break;
    }
}

void CodeEditor::LineCountChanged(int)
{
    setLineNumOffset(0);
    raiseEvent(events.LineCountChanged, lines()->Count());
    CalculateMaxVerticalSB();
    InvalidateAllLines();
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
