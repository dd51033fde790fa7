#pragma once

#include <QString>

// The text of a line as Qt is handed it to draw or measure. Two characters mean more to Qt than
// themselves: its text layout ends a line at U+2028 LINE SEPARATOR, so a run drawn from one
// layout line showed nothing after it, and QFontMetrics measures only up to U+009C, its separator
// of a string's length variants, so the next run was drawn over what followed and carets and
// clicks missed it. Each is handed over as a noncharacter instead: no font has a glyph for one,
// so it draws as the box any character without a glyph gets, as wide measured as drawn. Every
// other character goes as it is; U+2029, VT, FF and NEL Qt draws and measures alike already.
class DrawableText {
public:
    DrawableText() = delete;

    // The text itself, shared, when it holds neither character: nearly every line is one pass
    // and no copy.
    static QString of(const QString& text);
};
