// The find bar: the document is searched for the field's text, literally (a line break matching
// any line ending) and ignoring letter case, 250 ms after the field last changed; the matches go
// into the result list one per 5 ms tick, so a long list never holds up the window. Each search
// takes one copy of the text, which every step of its walk shares; the rows' line texts are read
// from the control as it is then.
#include "docwindow/EditorWin.h"

#include "editor/view/CodeEditor.h"
#include "platform/DrawableText.h"
#include "platform/RegexMatch.h"
#include "platform/RegexSearch.h"
#include "platform/TextConvert.h"
#include "textmodel/TextLine.h"

#include <QLineEdit>
#include <algorithm>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Where the result's offset and length are kept: column 0, these roles. A line break of the term
// matches any line ending, whole, so a hit may be longer or shorter than the term.
constexpr int offsetRole = Qt::UserRole;
constexpr int lengthRole = Qt::UserRole + 1;

// The line's text as a row shows it: without its line end, and on one row in stored order as the
// editor draws it (the list lays its rows out with Qt's text layout, which would break at a U+2028
// and reorder right-to-left letters).
QString shownLine(std::u32string text)
{
    while (!text.empty() && (text.back() == U'\n' || text.back() == U'\r'))
        text.pop_back();
    return DrawableText::of(TextConvert::toQString(text));
}
} // namespace

void EditorWin::FindTF_TextChange()
{
    mControls.FindingTimer->stop();
    mControls.mlb->clear();
    if (mControls.FindTF->text().isEmpty())
        mControls.FindTimer->stop();
    else
        mControls.FindTimer->start();
}

void EditorWin::FindTimer_Action()
{
    const std::u32string term = TextConvert::toU32(mControls.FindTF->text());
    if (term.empty())
        return;
    mControls.FindingTimer->stop();
    mFindText = std::make_shared<const std::u32string>(mControls.TestField->Text());
    mScanner = std::make_unique<RegexSearch>(RegexSearch::literalPattern(term));
    mScanner->setCaseSensitive(false);
    const std::optional<RegexMatch> first = mScanner->search(mFindText, 0);
    mMatch = first ? std::make_unique<RegexMatch>(*first) : nullptr;
    mControls.FindingTimer->start();
}

void EditorWin::FindingTimer_Action()
{
    if (!mScanner)
        return;
    if (mMatch) {
        CodeEditor* const field = mControls.TestField;
        const int p = mMatch->start();
        const int line = field->LineNumAtCharPos(p);
        const int start = field->CharPosAtLineNum(line);
        int next = field->CharPosAtLineNum(line + 1);
        // The last line runs to the end of the text.
        if (next < 0)
            next = field->TextLength();
        auto* row = new QTreeWidgetItem(mControls.mlb);
        row->setText(0, QStringLiteral(" %1 : %2").arg(line + 1).arg(p - start + 1));
        // A long line shows its head, as the editor colours it: a row of millions of characters
        // would be laid out whole.
        row->setText(1, shownLine(field->Text(start, std::clamp(next - start, 0, TextLine::longLineHead))));
        row->setData(0, offsetRole, p);
        row->setData(0, lengthRole, mMatch->length());
        // The row went in last: its index is the count, not a search through every row.
        const int index = mControls.mlb->topLevelItemCount() - 1;
        if (index % 2 == 0)
            for (int column = 0; column < 2; ++column)
                row->setBackground(column, toQColor(evenResultRowColor));
    }
    const std::optional<RegexMatch> next = mScanner->search();
    mMatch = next ? std::make_unique<RegexMatch>(*next) : nullptr;
    if (mMatch)
        mControls.FindingTimer->start();
}

void EditorWin::mlb_Change()
{
    const QList<QTreeWidgetItem*> selected = mControls.mlb->selectedItems();
    if (selected.isEmpty())
        return;
    CodeEditor* const field = mControls.TestField;
    const int p = selected.first()->data(0, offsetRole).toInt();
    const int line = field->LineNumAtCharPos(p);
    const int length = selected.first()->data(0, lengthRole).toInt();
    // A match in a folded block is shown first: selecting it while a line of it is hidden would
    // move its ends out of the fold, onto other text.
    field->RevealRange(p, length);
    field->setScrollPosition(line - 5);
    field->setSelStart(p);
    field->setSelLength(length);
    DoNaviSet(line, -1, QString());
}

bool EditorWin::FindEraseBtn_MouseDown(int, int)
{
    mControls.FindTF->setText(QString());
    return false;
}
