// Marks the owner sets and clears: bookmarks (line indexes the edits do not move), line icons
// (kept on the lines themselves), dirty-line marks and highlighted character ranges. Operations
// that change many marks at once only mark lines; their caller asks for the repaint.
#include "editor/view/CodeEditor.h"

#include "platform/CoopThread.h"
#include "textmodel/CharSelection.h"
#include "textmodel/CharSelectionManager.h"
#include "textmodel/LineManager.h"
#include "textmodel/TextLine.h"

void CodeEditor::AddBookmark(int lineIndex)
{
    BookmarkTable().insert(lineIndex);
    InvalidateLine(lineIndex);
    Redraw(false);
}

void CodeEditor::ClearBookmark(int lineIndex)
{
    if (BookmarkTable().erase(lineIndex) == 0)
        return;
    InvalidateLine(lineIndex);
    Redraw(false);
}

void CodeEditor::ClearBookmarks()
{
    BookmarkTable().clear();
    InvalidateAllLines();
    Redraw(false);
}

bool CodeEditor::LineHasBookmark(int lineIndex)
{
    return BookmarkTable().count(lineIndex) != 0;
}

std::vector<int> CodeEditor::BookmarkList()
{
    // The table is ordered already.
    const std::set<int>& table = BookmarkTable();
    return {table.begin(), table.end()};
}

QImage CodeEditor::LineIcon(int lineIndex)
{
    const LineManager::LinePtr line = lines()->getLine(lineIndex);
    return line ? line->icon() : QImage();
}

void CodeEditor::setLineIcon(int lineIndex, const QImage& picture)
{
    const LineManager::LinePtr line = lines()->getLine(lineIndex);
    if (!line)
        return;
    line->setIcon(picture);
    InvalidateLine(lineIndex);
    Redraw(false);
}

void CodeEditor::ClearLineIcons()
{
    const std::shared_ptr<LineManager> table = lines();
    // The count is read at every step: the highlighter may run at the yield.
    for (int i = 0; i < table->Count(); ++i) {
        if (const LineManager::LinePtr line = table->getLine(i); line && !line->icon().isNull())
            line->setIcon(QImage());
        CoopThread::yieldAfterSlice();
    }
    InvalidateAllLines();
}

void CodeEditor::ClearDirtyLines()
{
    lines()->clearDirtyLines();
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::HighlightCharacterRange(int offset, int length, Color colour, bool rounded)
{
    // A range reaching before the text keeps only its part inside it.
    if (offset < 0) {
        length += offset;
        offset = 0;
    }
    const int textLength = TextLength();
    if (offset >= textLength || length <= 0)
        return;
    if (offset + length >= textLength)
        length = textLength - offset;

    auto range = std::make_shared<CharSelection>(offset, length, LineNumAtCharPos(offset),
                                                 LineNumAtCharPos(offset + length), colour);
    range->Rounded = rounded;
    range->LosesFocus = false;
    const std::shared_ptr<CharSelection> added = HighlightedRanges()->AddSelection(range);
    if (!added)
        return;
    for (int i = added->StartLine; i <= added->EndLine; ++i) {
        InvalidateLine(i);
        CoopThread::yieldAfterSlice();
    }
}

void CodeEditor::ClearHighlightedCharacterRanges()
{
    const std::shared_ptr<CharSelectionManager> ranges = HighlightedRanges();
    if (ranges->SelectionCount() == 0)
        return;
    ranges->Clear();
    InvalidateAllLines();
}
