/*
 * Converts single values between the definition file's text and numbers, colours and flags, and
 * builds and indents its elements. The functions keep no state between calls. The value readers do
 * not fail on text they cannot use but give 0, black, false or the current flag; elementText is
 * the one that throws. An element must be appended before it is indented, because IndentNode
 * inserts through the parent.
 */
#include "highlight/SyntaxFileFormat.h"

#include "platform/CaseFold.h"
#include "platform/Exceptions.h"
#include "platform/TextConvert.h"
#include "platform/XmlDocument.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <string>

std::u32string SyntaxFileFormat::elementText(const XmlNode& element)
{
    const XmlNode first = element.firstChild();
    if (first.isNull())
        throw QuorvelException("The element \"" + TextConvert::toUtf8(element.name()) + "\" has no text");
    return first.value();
}

double SyntaxFileFormat::readNumber(const std::u32string& value)
{
    const auto isDigit = [&](std::size_t i) { return i < value.size() && value[i] >= U'0' && value[i] <= U'9'; };
    std::size_t i = 0;
    while (i < value.size() && (value[i] == U' ' || value[i] == U'\t'))
        ++i;
    const std::size_t start = i;
    if (i < value.size() && (value[i] == U'+' || value[i] == U'-'))
        ++i;
    // Digits on either side of the point count, so "5." and ".5" are numbers while "-" or "."
    // alone reads as 0.
    bool digits = false;
    while (isDigit(i)) {
        ++i;
        digits = true;
    }
    if (i < value.size() && value[i] == U'.') {
        ++i;
        while (isDigit(i)) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    // An exponent counts only when digits follow it: "2e" is 2.
    if (i < value.size() && (value[i] == U'e' || value[i] == U'E')) {
        std::size_t j = i + 1;
        if (j < value.size() && (value[j] == U'+' || value[j] == U'-'))
            ++j;
        if (isDigit(j)) {
            while (isDigit(j))
                ++j;
            i = j;
        }
    }
    // Only ASCII characters were taken, so the narrow copy is exact. from_chars, unlike strtod,
    // does not follow the locale (Qt sets the user's, where the decimal point may be a comma)
    // and takes no leading "+".
    std::string number(value.begin() + static_cast<std::ptrdiff_t>(start),
                       value.begin() + static_cast<std::ptrdiff_t>(i));
    if (number.front() == '+')
        number.erase(0, 1);
    // Stays 0 when the number is out of range for a double, as with "1e999", because from_chars
    // then leaves it untouched.
    double result = 0;
    std::from_chars(number.data(), number.data() + number.size(), result);
    return result;
}

std::u32string SyntaxFileFormat::writeWholeNumber(double value)
{
    // Halves round away from zero: 2.5 gives "3", while -0.4 rounds to 0 and so gives the empty
    // text.
    const long long whole = std::llround(value);
    if (whole == 0)
        return {};
    return TextConvert::fromUtf8(std::to_string(whole));
}

Color SyntaxFileFormat::readColor(const std::u32string& value)
{
    std::size_t i = 0;
    if (i < value.size() && value[i] == U'#')
        ++i;
    Color color = 0;
    for (; i < value.size(); ++i) {
        const char32_t c = value[i];
        int digit = 0;
        if (c >= U'0' && c <= U'9')
            digit = static_cast<int>(c - U'0');
        else if (c >= U'a' && c <= U'f')
            digit = static_cast<int>(c - U'a') + 10;
        else if (c >= U'A' && c <= U'F')
            digit = static_cast<int>(c - U'A') + 10;
        else
            break;
        // Each digit pushes the earlier ones up and the mask drops the oldest: "#12345678" ends as
        // 345678, and "#F" as 00000F.
        color = ((color << 4) | static_cast<Color>(digit)) & 0xFFFFFFu;
    }
    return color;
}

std::u32string SyntaxFileFormat::writeColor(Color color)
{
    static const char32_t digits[] = U"0123456789ABCDEF";
    std::u32string text = U"#000000";
    // Fills from the last digit back, taking the low four bits each time; bits above the low 24
    // are never reached.
    for (int i = 6; i >= 1; --i) {
        text[static_cast<std::size_t>(i)] = digits[color & 0xFu];
        color >>= 4;
    }
    return text;
}

bool SyntaxFileFormat::readStyleFlag(const std::u32string& value, bool current)
{
    if (value.empty())
        return current;
    return CaseFold::equals(value, std::u32string(U"true"));
}

void SyntaxFileFormat::IndentNode(XmlNode& node, int level, bool closing)
{
    // A negative level is raised to 0 before the cast, which would otherwise turn it into a huge
    // count.
    const std::u32string indentation = U"\n" + std::u32string(static_cast<std::size_t>(std::max(level, 0)), U'\t');
    XmlDocument document = node.ownerDocument();
    node.parent().insertBefore(document.createTextNode(indentation), node);
    if (closing)
        node.appendChild(document.createTextNode(indentation));
}

XmlNode SyntaxFileFormat::appendTextElement(XmlNode& parent, const std::u32string& name, const std::u32string& text)
{
    const XmlDocument document = parent.ownerDocument();
    XmlNode element = parent.appendChild(document.createElement(name));
    element.appendChild(document.createTextNode(text));
    return element;
}
