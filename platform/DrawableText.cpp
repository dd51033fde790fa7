#include "platform/DrawableText.h"

#include "platform/GraphemeClusters.h"

#include <algorithm>

namespace {
// A noncharacter: no font maps it, and Qt gives it no meaning of its own.
constexpr char16_t withoutGlyph = 0xFFFF;
constexpr char16_t leftToRightOverride = 0x202D;
// Qt takes a text's direction from its first strong letter, and orders the overridden runs either
// side of a paragraph separator by it: a mark opens each run, so that the text's direction is
// left to right.
constexpr char16_t leftToRightMark = 0x200E;

// A mark that opens a text stands on no letter: Qt draws it beside its place (it measures
// nothing), left of the text or over the next character, and in DejaVu Sans Mono an ogonek there
// sets what follows at 0. Marks begin at U+0300: nearly every text is done with at its first unit.
bool opensWithMark(const QString& text)
{
    if (text.isEmpty() || text.at(0).unicode() < 0x0300)
        return false;
    const bool pair = text.at(0).isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
    return GraphemeClusters::isMark(pair ? QChar::surrogateToUcs4(text.at(0), text.at(1)) : text.at(0).unicode());
}

// Below the first right-to-left letter (Hebrew starts at U+0590), only these two units are
// anything but themselves to Qt wherever they stand (a mark only where it opens the text, which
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
            || (opensText && GraphemeClusters::isMark(c));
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
    return make(text, nullptr);
}

QString DrawableText::of(const QString& text, std::vector<qsizetype>& placeOfUnit)
{
    placeOfUnit.clear();
    return make(text, &placeOfUnit);
}

QString DrawableText::make(const QString& text, std::vector<qsizetype>* placeOfUnit)
{
    const auto* const units = reinterpret_cast<const char16_t*>(text.utf16());
    const auto* const end = units + text.size();
    const auto* const first = opensWithMark(text) ? units : std::find_if(units, end, mayNeedCare);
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
    if (placeOfUnit)
        placeOfUnit->reserve(static_cast<std::size_t>(text.size()) + 1);
    const auto openOverride = [&drawable] {
        drawable.append(QChar(leftToRightMark));
        drawable.append(QChar(leftToRightOverride));
    };
    if (overrides)
        openOverride();
    forEachCharacter(text, 0, [&](char32_t c, qsizetype at, qsizetype count) {
        if (placeOfUnit)
            placeOfUnit->insert(placeOfUnit->end(), static_cast<std::size_t>(count), drawable.size());
        const QChar::Direction direction = QChar::direction(c);
        if (drawnUnlikeMeasure(c, at == 0))
            drawable.append(QChar(withoutGlyph));
        else if (isDirectionalControl(direction))
            drawable.append(QChar(leftToRightOverride));
        else
            drawable.append(text.constData() + at, count);
        // The second unit of a character kept whole is the second there too.
        if (placeOfUnit && count == 2 && drawable.size() - placeOfUnit->back() == 2)
            ++placeOfUnit->back();
        if (overrides && direction == QChar::DirB)
            openOverride();
    });
    if (placeOfUnit)
        placeOfUnit->push_back(drawable.size());
    return drawable;
}
