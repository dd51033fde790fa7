// The Edit commands the control answers itself (Delete, Copy, Cut, Paste, Select All) and the
// clipboard operations behind them. The clipboard holds plain text, unconverted. Delete, Cut and
// Paste go through SelText, so each is one undo step of its own.
#include "editor/view/CodeEditor.h"

#include "platform/TextConvert.h"
#include "textmodel/LineManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool CodeEditor::_EditClear_Action()
{
    setSelText(U"");
    Redraw(false);
    return true;
}

bool CodeEditor::_EditCopy_Action()
{
    Copy();
    return true;
}

bool CodeEditor::_EditCut_Action()
{
    // Put on the clipboard first: a read-only control refuses the removal but has still copied.
    QGuiApplication::clipboard()->setText(TextConvert::toQString(SelText()));
    setSelText(U"");
    Redraw(false);
    return true;
}

bool CodeEditor::_EditPaste_Action()
{
    Paste();
    return true;
}

bool CodeEditor::_EditSelectAll_Action()
{
    SelectAll();
    Redraw(false);
    return true;
}

void CodeEditor::Copy()
{
    if (SelLength() != 0)
        QGuiApplication::clipboard()->setText(TextConvert::toQString(SelText()));
}

void CodeEditor::Paste()
{
    if (!clipboardHasText())
        return;
    std::u32string text = TextConvert::toU32(QGuiApplication::clipboard()->text());
    if (IndentVisually())
        text = LTrimLines(text);
    setSelText(text);
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SelectAll()
{
    // The whole text, also where it ends in a fold: the fold over its end opens, as it does for a
    // key that reaches that far, and the selection ends where the text does.
    if (EnableLineFoldings())
        RevealLine(lines()->getLineNumberForOffset(TextLength(), 0));
    changeSelection(0, TextLength(), false);
}

bool CodeEditor::clipboardHasText()
{
    const QMimeData* const data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}
