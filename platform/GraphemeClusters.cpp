#include "platform/GraphemeClusters.h"

#include "platform/TextConvert.h"

#include <QTextBoundaryFinder>
#include <algorithm>

GraphemeClusters::GraphemeClusters(std::u32string_view text)
    : mBegins(text.size() + 1, false)
{
    QString units;
    TextConvert::toQString(text, units);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, units);
    // Each code point is one unit, or two beyond the basic plane (a lone surrogate is kept as one).
    qsizetype unit = 0;
    for (std::size_t point = 0; point <= text.size(); ++point) {
        finder.setPosition(unit);
        mBegins[point] = finder.isAtBoundary();
        if (point < text.size())
            unit += text[point] >= 0x10000 && text[point] <= 0x10FFFF ? 2 : 1;
    }
    mBegins.front() = true;
    mBegins.back() = true;
}

bool GraphemeClusters::beginsAt(int offset) const
{
    const auto at = static_cast<std::size_t>(offset);
    return offset >= 0 && at < mBegins.size() && mBegins[at];
}

int GraphemeClusters::nextBeginning(int offset) const
{
    const auto last = static_cast<std::ptrdiff_t>(mBegins.size()) - 1;
    const auto from = mBegins.begin() + std::clamp<std::ptrdiff_t>(offset, 0, last);
    return static_cast<int>(std::find(from, mBegins.end(), true) - mBegins.begin());
}

bool GraphemeClusters::isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

qsizetype GraphemeClusters::lastBeginning(const QString& text, qsizetype from, qsizetype unit)
{
    // Only the stretch from `from` (a beginning itself) to just past unit counts: whether a cluster
    // begins between two characters depends on them and on what follows the last beginning before.
    const qsizetype end = std::min(text.size(), unit + 2);
    const QString stretch = text.mid(from, end - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, stretch);
    finder.setPosition(unit - from);
    if (finder.isAtBoundary())
        return unit;
    const qsizetype before = finder.toPreviousBoundary();
    return before > 0 ? from + before : -1;
}
