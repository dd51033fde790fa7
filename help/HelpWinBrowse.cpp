// Browsing the help tree one level at a time, and showing an entry with its colours.

#include "help/HelpList.h"
#include "help/HelpWin.h"

#include "platform/CaseFold.h"
#include "platform/CoopThread.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {
constexpr int nodeRole = Qt::UserRole;
const QString overviewName = QStringLiteral("Overview");
const QString asWord = QStringLiteral(" as ");

HelpData* nodeOf(const QListWidgetItem* item)
{
    return item ? static_cast<HelpData*>(item->data(nodeRole).value<void*>()) : nullptr;
}

void applyFormat(QTextDocument* document, int start, int length, const QTextCharFormat& format)
{
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}

QTextCharFormat colour(QRgb rgb)
{
    QTextCharFormat format;
    format.setForeground(QColor::fromRgb(rgb));
    return format;
}

// Every occurrence of word in text, letter case ignored, overlapping ones too, coloured over the
// word's length. An empty word has no occurrences.
void colourOccurrences(QTextDocument* document, const QString& text, const QString& word, QRgb rgb)
{
    if (word.isEmpty())
        return;
    const QTextCharFormat format = colour(rgb);
    for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        applyFormat(document, static_cast<int>(at), static_cast<int>(word.size()), format);
        CoopThread::yield();
    }
}
}

QListWidgetItem* HelpWin::makeRow(const QString& text, HelpData* node)
{
    auto* item = new QListWidgetItem(text);
    item->setData(nodeRole, QVariant::fromValue(static_cast<void*>(node)));
    return item;
}

void HelpWin::UpdateList(HelpData* node)
{
    if (!node)
        return;
    mTarget = node;
    mDlv->setText(node->mName);
    mUppPB->setEnabled(node->mParent != nullptr);
    if (node->mChild.empty())
        return; // the list keeps its rows
    mDlb->clear();
    for (const std::unique_ptr<HelpData>& child : node->mChild) {
        if (CaseFold::equals(child->mName, overviewName))
            mDlb->insertItem(0, makeRow(child->mName, child.get()));
        else
            mDlb->addItem(makeRow(child->mName, child.get()));
        CoopThread::yield();
    }
}

int HelpWin::selectedRow() const
{
    const QList<QListWidgetItem*> selected = mDlb->selectedItems();
    return selected.isEmpty() ? -1 : mDlb->row(selected.first());
}

void HelpWin::dlb_Change()
{
    const int index = selectedRow();
    if (index < 0)
        return;
    HelpData* const node = nodeOf(mDlb->item(index));
    if (!node)
        return;
    if (!node->mData.isEmpty()) {
        mLastSelect = mDlb->item(index)->text();
        UpdateData(node);
    } else {
        UpdateList(node);
    }
}

void HelpWin::uppPB_Action()
{
    mDtf->clear();
    mSearched.clear();
    mLastSelect.clear();
    if (mTarget)
        UpdateList(mTarget->mParent);
}

void HelpWin::UpdateData(HelpData* node)
{
    if (!node)
        return;
    mDlv->setText((node->mParent ? node->mParent->mName : QString()) + QStringLiteral(" > ") + node->mName);
    // Through the document: the area's own setter would give the new text the look of the
    // character at its cursor, which the last entry coloured.
    QTextDocument* const document = mDtf->document();
    document->setPlainText(node->mData);
    mDtf->setCurrentCharFormat(QTextCharFormat());
    const QString& text = node->mData;
    const qsizetype firstEnd = text.indexOf(HelpModule::lineEnding);
    const QString firstLine = firstEnd < 0 ? text : text.left(firstEnd);
    const qsizetype lineCount = text.count(HelpModule::lineEnding) + 1;

    if (lineCount >= 3 && !CaseFold::equals(node->mName, overviewName)) {
        for (const QString& word : mBASIC)
            colourOccurrences(document, firstLine, word, basicWordColor);
        colourOccurrences(document, firstLine, asWord, asColor);
    }
    colourOccurrences(document, text, node->mName, nameColor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    applyFormat(document, 0, static_cast<int>(firstLine.size()), bold);

    if (!mSearched.isEmpty()) {
        const QRegularExpression& expression = expressionFor(mSearched);
        // Only patterns that compile are stored; a global match moves on after an empty match,
        // so patterns such as \b or x* come to an end.
        if (expression.isValid()) {
            const QTextCharFormat format = colour(searchColor);
            QRegularExpressionMatchIterator matches = expression.globalMatch(text);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                for (int group = 0; group <= match.lastCapturedIndex(); ++group) {
                    // A group that took no part has no place, an empty one nothing to colour.
                    if (match.capturedStart(group) >= 0 && match.capturedLength(group) > 0)
                        applyFormat(document, static_cast<int>(match.capturedStart(group)),
                                    static_cast<int>(match.capturedLength(group)), format);
                    CoopThread::yield();
                }
                CoopThread::yield();
            }
        }
    }
    mDtf->moveCursor(QTextCursor::Start);
    mDtf->verticalScrollBar()->setValue(0);
}
