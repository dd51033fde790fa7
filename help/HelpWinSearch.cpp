// Searching the help tree: the term as a regular expression, shaped by the option boxes, tried on
// the nodes whose name or text holds the term's literal text; hits listed depth first.

#include "help/HelpList.h"
#include "help/HelpWin.h"

#include "platform/CaseFold.h"
#include "platform/CoopThread.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTextEdit>

namespace {
const QString boundary = QStringLiteral("\\b");
}

QString HelpWin::searchPattern(const QString& term) const
{
    const bool word = SopCb(Word)->isChecked();
    const bool begin = SopCb(Begin)->isChecked();
    const bool end = SopCb(End)->isChecked();
    if (word)
        return boundary + term + boundary;
    if (begin && end)
        return term; // unlike Word: both boxes together add nothing
    if (begin)
        return boundary + term;
    if (end)
        return term + boundary;
    return term;
}

const QRegularExpression& HelpWin::expressionFor(const QString& pattern)
{
    if (mExpression.pattern() != pattern || mExpression.patternOptions() == QRegularExpression::NoPatternOption) {
        // Letter case is ignored (Qt's default is to respect it), ^ and $ match at line ends.
        mExpression = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                                      | QRegularExpression::MultilineOption);
    }
    return mExpression;
}

void HelpWin::DoFind()
{
    const QString term = mFtf->text();
    mDtf->clear();
    if (term.isEmpty()) {
        UpdateList(mTarget);
        return;
    }
    mDlb->clear();
    mChangeSearch = false;
    DoFind(mHelp.get(), term);
    mChangeSearch = false;
    if (!mLastSelect.isEmpty()) {
        for (int row = 0; row < mDlb->count(); ++row) {
            if (mChangeSearch)
                return;
            if (CaseFold::equals(mDlb->item(row)->text(), mLastSelect)) {
                mDlb->setCurrentRow(row);
                break;
            }
        }
    }
    if (selectedRow() < 0 && mDlb->count() > 0)
        mDlb->setCurrentRow(0);
}

void HelpWin::DoFind(HelpData* node, const QString& term)
{
    if (!node || mChangeSearch)
        return;
    // The literal text first: the expression is tried only where it can be at all.
    if (node->mName.contains(term, Qt::CaseInsensitive) || node->mData.contains(term, Qt::CaseInsensitive)) {
        const QString pattern = searchPattern(term);
        const QRegularExpression& expression = expressionFor(pattern);
        // A term that is no valid expression ("Print(") finds nothing and is not kept.
        if (expression.isValid()) {
            mSearched = pattern;
            if (expression.match(node->mName).hasMatch() || expression.match(node->mData).hasMatch()) {
                const QString label = node->mParent ? node->mParent->mName + QLatin1Char('.') + node->mName
                                                    : node->mName;
                mDlb->addItem(makeRow(label, node));
            }
        }
    }
    for (std::size_t index = 0; index < node->mChild.size(); ++index) {
        if (mChangeSearch)
            break;
        DoFind(node->mChild[index].get(), term);
        CoopThread::yield();
    }
}
