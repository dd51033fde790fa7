#include "platform/DrawableText.h"

#include <algorithm>

namespace {
// A noncharacter: no font maps it, and Qt gives it no meaning of its own.
constexpr char16_t withoutGlyph = 0xFFFF;
constexpr char16_t leftToRightOverride = 0x202D;
// Qt takes a text's direction from its first strong letter, and orders the overridden runs either
// side of a paragraph separator by it: a mark opens each run, so that the text's direction is
// left to right.
constexpr char16_t leftToRightMark = 0x200E;
constexpr char32_t ogonek = 0x0328;

// Below the first right-to-left letter (Hebrew starts at U+0590), only these two units are
// anything but themselves to Qt wherever they stand (an ogonek only where it opens the text, which
// is looked at apart): the test that spares nearly every line the look-ups below.
bool mayNeedCare(char16_t c)
{
    return c >= 0x009C && (c == 0x009C || c == 0x00AD || c >= 0x0590);
}

// What Qt draws unlike its measure, found by measuring the format, control and separator
// characters in the project's fonts.
bool drawnUnlikeMeasure(char32_t c, bool opensText)
{
    switch (c) {
    case 0x009C: // its measuring stops here
    case 0x00AD: // a soft hyphen
    case 0x070F: // the Syriac abbreviation mark
    case 0x2028: // its layout ends a line here
    case 0xFFFC: // the object replacement character
    case 0xE0001: // the language tag
        return true;
    default:
        return (c >= 0x1BCA0 && c <= 0x1BCA3) // the shorthand format controls
            || (c >= 0x1D173 && c <= 0x1D17A) // the musical format controls
            || (c >= 0xE0020 && c <= 0xE007F) // the tag characters
            || (opensText && c == ogonek);
    }
}

bool isDirectionalControl(QChar::Direction direction)
{
    switch (direction) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

bool reorders(QChar::Direction direction)
{
    return direction == QChar::DirR || direction == QChar::DirAL || isDirectionalControl(direction);
}

// Calls visit(character, start unit, unit count) for each character from the unit begin on.
template<typename Visit>
void forEachCharacter(const QString& text, qsizetype begin, Visit visit)
{
    const qsizetype size = text.size();
    for (qsizetype i = begin; i < size;) {
        const QChar unit = text.at(i);
        qsizetype units = 1;
        char32_t c = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1));
            units = 2;
        }
        visit(c, i, units);
        i += units;
    }
}
} // namespace

QString DrawableText::of(const QString& text)
{
    const auto* const units = reinterpret_cast<const char16_t*>(text.utf16());
    const auto* const end = units + text.size();
    const bool opensWithOgonek = units != end && *units == ogonek;
    const auto* const first = opensWithOgonek ? units : std::find_if(units, end, mayNeedCare);
    if (first == end)
        return text;

    const qsizetype from = first - units;
    bool replaces = false;
    bool overrides = false;
    forEachCharacter(text, from, [&](char32_t c, qsizetype at, qsizetype) {
        replaces = replaces || drawnUnlikeMeasure(c, at == 0);
        overrides = overrides || reorders(QChar::direction(c));
    });
    if (!replaces && !overrides)
        return text;

    QString drawable;
    drawable.reserve(text.size() + 2);
    const auto openOverride = [&drawable] {
        drawable.append(QChar(leftToRightMark));
        drawable.append(QChar(leftToRightOverride));
    };
    if (overrides)
        openOverride();
    forEachCharacter(text, 0, [&](char32_t c, qsizetype at, qsizetype count) {
        const QChar::Direction direction = QChar::direction(c);
        if (drawnUnlikeMeasure(c, at == 0))
            drawable.append(QChar(withoutGlyph));
        else if (isDirectionalControl(direction))
            drawable.append(QChar(leftToRightOverride));
        else
            drawable.append(text.constData() + at, count);
        if (overrides && direction == QChar::DirB)
            openOverride();
    });
    return drawable;
}
