#pragma once

#include <QColor>
#include <cstdint>

// A 24-bit RGB value: red in bits 16-23, green in 8-15, blue in 0-7. Where a background is
// optional, 0 means "none".
using Color = std::uint32_t;

inline QColor toQColor(Color c)
{
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

inline Color fromQColor(const QColor& c)
{
    return (Color(c.red()) << 16) | (Color(c.green()) << 8) | Color(c.blue());
}

inline Color rgbColor(int red, int green, int blue)
{
    return (Color(red & 0xFF) << 16) | (Color(green & 0xFF) << 8) | Color(blue & 0xFF);
}

// The grey as light as the colour, as a page printed in grey shows it.
inline Color greyOf(Color c)
{
    const int grey = qGray(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
    return rgbColor(grey, grey, grey);
}
