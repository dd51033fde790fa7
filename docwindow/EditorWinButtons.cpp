// The row of small picture buttons above the editor (comment, unindent, indent, back, forward)
// and the hidden go-to-line field and line-icon button.
#include "docwindow/EditorWin.h"

#include "docwindow/WindowPictures.h"
#include "editor/view/CodeEditor.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {
// The number a text begins with, after blanks; 0 when there is none.
int leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}
} // namespace

bool EditorWin::CommBtn_MouseDown(int, int)
{
    AddDelString(mCommLine, {U"!"}, false);
    return false;
}

bool EditorWin::indBtn_MouseDown(int index, int, int)
{
    AddDelString(index == 0, {U"\t", U" "}, true);
    return true;
}

bool EditorWin::NaviBtn_MouseDown(int index, int, int)
{
    DoNaviJump(index);
    return false;
}

bool EditorWin::EditField2_KeyDown(const QString& key)
{
    if (key == QStringLiteral("\r"))
        mControls.TestField->SelectLine(leadingNumber(mControls.EditField2->text()) - 1, true);
    return false;
}

void EditorWin::PushButton1_Action()
{
    CodeEditor* const field = mControls.TestField;
    field->setLineIcon(0, field->LineIcon(0).isNull() ? markerdata() : QImage());
}

void EditorWin::Timer1_Action() {}
