#pragma once

#include "platform/Color.h"

#include <string>

class XmlNode;

// The value syntaxes and the layout of the syntax-definition file, shared by the reader and the
// writer of the definition, its contexts and its symbol kinds.
class SyntaxFileFormat {
public:
    // The text of an element: the value of its first child node. An element without any child
    // node cannot say what its text is, so reading it fails (QuorvelException).
    static std::u32string elementText(const XmlNode& element);

    // The decimal number at the start of a value (leading blanks skipped; optional sign, digits,
    // decimal point, exponent); a value that does not start with a number reads as 0.
    static double readNumber(const std::u32string& value);
    // A whole number with no forced digit: 0 is the empty text, -1 is "-1"; a fraction rounds.
    static std::u32string writeWholeNumber(double value);

    // An optional "#" and the hexadecimal digits after it (either letter case), up to the first
    // other character; only the low 24 bits count. The empty value reads as black.
    static Color readColor(const std::u32string& value);
    // "#" and six upper-case hexadecimal digits.
    static std::u32string writeColor(Color color);

    // A style flag: nothing for an empty value (the style stays as it is), else whether the
    // value is "true" in any letter case.
    static bool readStyleFlag(const std::u32string& value, bool current);

    // Puts the element on its own line, `level` TABs in, by inserting an end of line and the
    // TABs before it; with closing, also before its end tag.
    static void IndentNode(XmlNode& node, int level, bool closing);

    // Appends an element holding one text node to parent and returns it.
    static XmlNode appendTextElement(XmlNode& parent, const std::u32string& name, const std::u32string& text);
};
