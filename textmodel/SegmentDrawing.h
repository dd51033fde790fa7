#pragma once

#include "platform/Color.h"

#include <string>

class GapBuffer;
class LineGraphics;
class TextSegment;

// What painting a line on screen and printing it do alike for each of its segments: the drawing
// colour and the text a segment is measured by, its styles and width cache, whether it is in
// view, and drawing it with the marks of invisible characters and placeholder boxes.
class SegmentDrawing {
public:
    // What the line contributes to the handling of each of its segments.
    struct LineFacts {
        const GapBuffer& storage;
        int lineOffset;
        bool highlighted;
        const std::u32string& tabText;
        bool bold;
        bool italic;
        bool underline;
        bool lastShowInvisible; // the setting the cached widths were measured under
        bool showInvisibles;
        Color textColor;
    };

    SegmentDrawing(const LineFacts& line, LineGraphics& graphics);

    // Spaces, tabs and line ends.
    static bool isBlank(const TextSegment& segment);

    // Sets the drawing colour for the segment and answers the text it is measured by.
    std::u32string chooseColourAndText(const TextSegment& segment) const;
    // Applies the segment's and the line's styles and measures the text unless the cached width
    // still holds for the font, size and invisible-characters setting.
    void applyStylesAndMeasure(TextSegment& segment, const std::u32string& text) const;
    bool isInView(const TextSegment& segment, double x, double y) const;
    // A selected placeholder gets a darker box and an inverted label.
    void draw(const TextSegment& segment, const std::u32string& text, double x, double y, bool selected) const;
    void recordMeasuringFont(TextSegment& segment) const;

private:
    // A long line's tail: the characters in view, each in its cell.
    void drawCells(const TextSegment& segment, double x, double y) const;

    const LineFacts& mLine;
    LineGraphics& mGraphics;
    Color mMarkColor;
};
