#include "platform/GraphemeClusters.h"

#include "platform/TextConvert.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {
bool isHangul(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF);
}

// A virama (or the like: Khmer's coeng) joins the consonant after it into one cluster with its own.
constexpr unsigned char viramaCombiningClass = 9;

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// The letters that a cluster begins with and goes on past (the format characters that do are
// looked at by their kind).
bool isPrependLetter(char32_t c)
{
    return c == 0x0D4E || c == 0x111C2 || c == 0x111C3 || c == 0x1193F || c == 0x11941 || c == 0x11A3A
        || (c >= 0x11A84 && c <= 0x11A89) || c == 0x11D46;
}
} // namespace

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

int GraphemeClusters::previousBeginning(int offset) const
{
    const auto last = static_cast<std::ptrdiff_t>(mBegins.size()) - 1;
    const auto from = mBegins.rbegin() + (last - std::clamp<std::ptrdiff_t>(offset, 0, last));
    return static_cast<int>(mBegins.rend() - std::find(from, mBegins.rend(), true)) - 1;
}

bool GraphemeClusters::mayCarryOn(char32_t before, char32_t c)
{
    if (c < 0x80 && before < 0x80)
        return false;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        break;
    }
    return (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x0E33 || c == 0x0EB3 || c == 0xFF9E || c == 0xFF9F
        || (isHangul(c) && isHangul(before)) || (isRegionalIndicator(c) && isRegionalIndicator(before))
        || QChar::category(before) == QChar::Other_Format || isPrependLetter(before)
        || QChar::combiningClass(before) == viramaCombiningClass;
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
