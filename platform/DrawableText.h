#pragma once

#include <QString>

#include <vector>

// The text of a line as Qt is handed it to draw or measure, so that every character is drawn at
// the x its offset is measured at: a view measures a line character by character, left to right,
// in stored order, and Qt's drawing departs from that in two ways.
//
// It reorders: right-to-left letters are drawn right to left and directional controls (U+202E and
// the like) move what follows them. A text that holds either is handed over opened by a
// left-to-right mark and override, which is opened again after each paragraph separator, where an
// override ends; every directional control in it becomes an override too (it keeps its place and
// draws nothing, as before). Every run is then drawn in stored order, left to right.
//
// Some characters it draws unlike their measure: its text layout ends a line at U+2028; it
// measures only up to U+009C, its separator of a string's length variants; U+FFFC measures less
// than nothing; a soft hyphen that ends a text is drawn as a hyphen that measures nothing; U+070F,
// the shorthand and musical format controls and the tag characters draw ink or widths their
// measure lacks; and a mark opening a text stands on no letter, so it is drawn beside its place
// (it measures nothing: left of the text, or over the next character), and in DejaVu Sans Mono an
// ogonek (U+0328) there sets what follows it at 0. Each is handed over as a noncharacter instead:
// no font has a glyph for one, so it draws as the box any character without a glyph gets, as wide
// measured as drawn. Every other character goes as it is; U+2029, VT, FF and NEL Qt draws and
// measures alike.
class DrawableText {
public:
    DrawableText() = delete;

    // The text itself, shared, when it needs none of this: nearly every line is one pass over its
    // UTF-16 units and no copy.
    static QString of(const QString& text);
    // The same, and where each place of the text lies in what is handed over: for each UTF-16 unit
    // of text, and for its end, the index of the first unit it became there (a mark and override
    // put in front of a character count as its own). Left empty where the text goes as it is.
    static QString of(const QString& text, std::vector<qsizetype>& placeOfUnit);

private:
    static QString make(const QString& text, std::vector<qsizetype>* placeOfUnit);
};
