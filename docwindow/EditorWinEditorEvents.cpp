// The window's part in its editor control's work: completion from the keyword list, the
// selection text and enclosing symbol in the symbol bar, the modified mark, the caret line's
// background and frame, bookmarks from the gutter, Command-[ and Command-], and the symbol bar's
// list of symbols with the jump to a chosen one.
#include "docwindow/EditorWin.h"

#include "app/MenuBar1.h"
#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "editor/input/AutocompleteOptions.h"
#include "editor/input/PaTrie.h"
#include "editor/view/CodeEditor.h"
#include "editor/view/EditorControls.h"
#include "highlight/DocumentSymbol.h"
#include "platform/CaseFold.h"
#include "platform/ModifierKeys.h"

#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <unordered_set>

namespace {
// Moves both ends inward before one copy is made: "\tSIN " leaves first at 1 and last at 4, giving
// "SIN". Text of blanks alone brings both to the same index, so the result is empty.
std::u32string trimmed(const std::u32string& word)
{
    auto blank = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n'; };
    std::size_t first = 0;
    std::size_t last = word.size();
    while (first < last && blank(word[first]))
        ++first;
    while (last > first && blank(word[last - 1]))
        --last;
    return word.substr(first, last - first);
}
} // namespace

// Has to run before completion is asked for anything: TestField_AutocompleteOptionsForPrefix uses
// mAutocomplete without testing it.
void EditorWin::TestField_Open()
{
    CodeEditor* const field = mControls.TestField;
    field->SetScrollbars(mControls.horizontalSB, mControls.verticalSB);
    mAutocomplete = std::make_unique<PaTrie>();
    // A word that differs from an earlier one only in letter case is the same word.
    std::unordered_set<std::u32string> added;
    const std::u32string& list = keywordList();
    std::size_t start = 0;
    // For "ABS ACOS" the words are 0 to 3 and 4 to 8; start then becomes 9, past the size 8, and
    // the loop ends. A list ending in a blank would get one more turn and an empty word.
    while (start <= list.size()) {
        std::size_t end = list.find(U' ', start);
        if (end == std::u32string::npos)
            end = list.size();
        const std::u32string word = trimmed(list.substr(start, end - start));
        // Only the set sees the folded form; the trie gets the first spelling as the list writes
        // it, so the second "Button" is dropped.
        if (added.insert(CaseFold::fold(word)).second)
            mAutocomplete->addKey(word, Variant());
        start = end + 1;
    }
    field->ClearDirtyLines();
}

std::shared_ptr<AutocompleteOptions> EditorWin::TestField_AutocompleteOptionsForPrefix(const std::u32string& prefix)
{
    auto options = std::make_shared<AutocompleteOptions>();
    options->Prefix = prefix;
    std::u32string longestCommonPrefix;
    // The call also fills longestCommonPrefix, so it must come before that is copied into the
    // options.
    options->Options = mAutocomplete->wordsForPrefix(prefix, longestCommonPrefix);
    options->LongestCommonPrefix = longestCommonPrefix;
    return options;
}

bool EditorWin::TestField_ShouldTriggerAutocomplete(const std::u32string& key, bool hasAutocompleteOptions)
{
    // The key event's own modifiers: a Tab typed with Option is a Tab.
    return key == U"\t" && hasAutocompleteOptions && !ModifierKeys::OptionKey();
}

void EditorWin::TestField_SelChanged(int line, int column, int length)
{
    QString info = QString::number(line) + QLatin1Char(':') + QString::number(column);
    if (length > 0)
        info += QStringLiteral(" (") + QString::number(length) + QLatin1Char(')');
    mControls.fieldInfo->setTextSelectionInfo(info);
    CodeEditor* const field = mControls.TestField;
    // Compared before lastLine is updated below: a move within one line leaves the shown symbol
    // alone.
    if (line != lastLine && field->SymbolCount() > 0)
        mControls.fieldInfo->setCurrentSymbol(field->CaretSymbol());
    // Stored before the timer starts, because SelLineChange_Action reads lastLine, counted from 1,
    // to find the caret's line.
    lastLine = line;
    SetSelLine(line);
    mControls.SelLineChange->start();
    if (MenuBar1::exists())
        MenuBar1::instance().RequestEnabling();
}

void EditorWin::TestField_HighlightingComplete()
{
    // TestField_SelChanged leaves the symbol bar alone while there are no symbols, so the name of
    // one that has gone is cleared here.
    if (mControls.TestField->SymbolCount() == 0)
        mControls.fieldInfo->setCurrentSymbol(nullptr);
}

void EditorWin::TestField_TextChanged()
{
    // mSavedTextLost keeps the window marked as modified even when the control reports no change.
    SetWindowModified(mSavedTextLost || mControls.TestField->IsDirty());
    if (MenuBar1::exists())
        MenuBar1::instance().RequestEnabling();
}

// The answer is true for every line, but colour is written only for the caret line; elsewhere the
// caller's value stands.
bool EditorWin::TestField_UseBackgroundColorForLine(int lineIndex, Color& colour)
{
    if (lineIndex == mControls.TestField->CaretLine())
        colour = caretLineColor;
    return true;
}

void EditorWin::TestField_PaintBelowLine(int lineIndex, QPainter& g, int x, int y, int width, int height)
{
    if (lineIndex != mControls.TestField->CaretLine())
        return;
    g.save();
    g.setPen(toQColor(caretLineFrameColor));
    // The bottom edge is one less than y + height to stay inside the row: y 40 and height 16 draw
    // at 55 and 40.
    g.drawLine(x, y + height - 1, x + width, y + height - 1);
    g.drawLine(x, y, x + width, y);
    g.restore();
}

void EditorWin::TestField_GutterClicked(int, int x, int)
{
    // The control has already put the caret on the clicked line.
    if (x < bookmarkClickWidth)
        toggleBookmark();
}

void EditorWin::TestField_PlaceholderSelected() {}

bool EditorWin::TestField_KeyDown(const std::u32string& key)
{
    if (!ModifierKeys::CommandKey())
        return false;
    if (key != U"[" && key != U"]")
        return false;
    const int tabWidth = QuorvelModule::gPref ? QuorvelModule::gPref->TabWidth : 0;
    // Without preferences the width is 0 and the second mark is empty. The max keeps a negative
    // width from turning into a huge unsigned count.
    const std::vector<std::u32string> marks = {U"\t", std::u32string(static_cast<std::size_t>(std::max(0, tabWidth)), U' '),
                                               U" "};
    AddDelString(key == U"[", marks, true);
    return true;
}

std::vector<std::shared_ptr<DocumentSymbol>> EditorWin::fieldInfo_GetSymbols()
{
    // The control may have no symbol list to give; the symbol bar then gets an empty one.
    return mControls.TestField->DocumentSymbols().value_or(std::vector<std::shared_ptr<DocumentSymbol>>());
}

void EditorWin::fieldInfo_SymbolSelected(const std::shared_ptr<DocumentSymbol>& symbol)
{
    if (!symbol)
        return;
    CodeEditor* const field = mControls.TestField;
    field->SelectLine(field->LineNumAtCharPos(symbol->Offset), true);
}
