// Opening the window: the shared syntax definition and the control's settings from the
// preferences; closing it; files dropped on it.
#include "docwindow/EditorWin.h"

#include "app/App.h"
#include "app/PreferClass.h"
#include "app/QuorvelModule.h"
#include "editor/view/CodeEditor.h"
#include "highlight/HighlightDefinition.h"
#include "platform/CoopThread.h"
#include "platform/PixelFont.h"

#include <QTreeWidget>

void EditorWin::Event_Open()
{
    setAcceptDrops(true);
    CodeEditor* const field = mControls.TestField;
    const auto& shared = QuorvelModule::gTbDef;
    if (shared && field->SyntaxDefinition() != shared) {
        field->setSyntaxDefinition(shared);
        field->setEnableLineFoldings(shared->SupportsCodeBlocks());
        field->setFocus();
    }
    InitEditor();
    field->ReindentText();
    // The set-up is no edit: nothing to undo once the window is open.
    field->ResetUndo();
}

void EditorWin::InitEditor()
{
    if (!QuorvelModule::mPref) {
        QuorvelModule::mPref = std::make_shared<PreferClass>();
        QuorvelModule::mPref->PreferRead();
    }
    const PreferClass& pref = *QuorvelModule::mPref;
    applyPreferences(*mControls.TestField, pref);
    // The result list shows the text's font and size.
    mControls.mlb->setFont(PixelFont::make(pref.TextFont, pref.TextSize));
}

void EditorWin::applyPreferences(CodeEditor& field, const PreferClass& pref)
{
    // In this order: each setter acts at once (re-measuring, unfolding, re-indenting).
    field.setTextSize(pref.TextSize);
    // The line numbers follow the text's size and font, not their own preferences.
    field.setLineNumbersTextSize(pref.TextSize);
    field.setTextFont(pref.TextFont);
    field.setLineNumbersTextFont(pref.TextFont);
    field.setBorderColor(pref.BorderColor);
    field.setBorder(pref.Border);
    field.setBackColor(pref.BackColor);
    field.setCaretColor(pref.CaretColor);
    field.setDisplayDirtyLines(pref.DisplayDirtyLines);
    field.setDirtyLinesColor(pref.DirtyLinesColor);
    field.setTextColor(pref.TextColor);
    field.setLineNumbersColor(pref.LineNumbersColor);
    field.setGutterBackgroundColor(pref.GutterBackgroundColor);
    field.setGutterSeparationLineColor(pref.GutterSeparationLineColor);
    field.setTextSelectionColor(pref.TextSelectionColor);
    field.setLeftMarginOffset(pref.leftMarginOffset);
    field.setTabWidth(pref.TabWidth);
    field.setThickInsertionPoint(pref.ThickInsertionPoint);
    field.HighlightMatchingBrackets = pref.HighlightMatchingBrackets;
    field.HighlightMatchingBracketsMode = pref.HighlightMatchingBracketsMode;
    field.BracketHighlightColor = pref.BracketHighlightColor;
    field.AutoCloseBrackets = pref.AutoCloseBrackets;
    field.setDisplayRightMarginMarker(pref.DisplayRightMarginMarker);
    field.setRightMarginAtPixel(pref.RightMarginAtPixel);
    field.setEnableLineFoldings(pref.EnableLineFoldings);
    field.setDisplayInvisibleCharacters(pref.DisplayInvisibleCharacters);
    field.setDisplayLineNumbers(pref.DisplayLineNumbers);
    field.AutoIndentNewLines = pref.AutoIndentNewLines;
    field.setIndentVisually(pref.IndentVisually);
    field.setKeepEntireTextIndented(pref.KeepEntireTextIndented);
    field.EnableAutocomplete = pref.EnableAutocomplete;
    field.AutocompleteAppliesStandardCase = pref.AutoCompleteAppliesStandardCase;
}

void EditorWin::Event_Close()
{
    if (App::exists())
        App::instance().CloseThisWindow(this);
}

void EditorWin::Event_DropObject(const std::vector<QString>& files)
{
    // In the drop's order: the first may fill this window while it is empty, the rest get windows
    // of their own.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0)
            CoopThread::yield();
        if (!App::exists())
            return;
        App::instance().DoFileOpen(this, files[i]);
    }
}
