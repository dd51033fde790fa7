#pragma once

#include "platform/Color.h"

#include <QString>
#include <string>

class GapBuffer;
class LineGraphics;
class TextSegment;

// What painting a line on screen and printing it do alike for each of its segments: the drawing
// colour and the text a segment is measured by, its styles and width, whether it is in view, and
// drawing it with the marks of invisible characters and placeholder boxes. The text is read into
// room kept from segment to segment, so that a paint allocates nothing per segment.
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
        bool showInvisibles;
        Color textColor;
    };

    SegmentDrawing(const LineFacts& line, LineGraphics& graphics);

    // Spaces, tabs and line ends.
    static bool isBlank(const TextSegment& segment);

    // Sets the drawing colour for the segment.
    void chooseColour(const TextSegment& segment) const;
    // Applies the segment's and the line's styles.
    void applyStyles(const TextSegment& segment) const;
    // Measures the segment in the styles applied unless it holds a width already (a negative
    // width is none); whether that width still holds is the caller's to know.
    void measure(TextSegment& segment) const;
    bool isInView(const TextSegment& segment, double x, double y) const;
    // A selected placeholder gets a darker box and an inverted label.
    void draw(const TextSegment& segment, double x, double y, bool selected) const;
    void recordMeasuringFont(TextSegment& segment) const;

    // The text a segment is measured by: valid until the next call.
    const QString& textOf(const TextSegment& segment) const;

private:
    // A long line's tail: the characters in view, each code point in its cell and a character of
    // several drawn whole from its first cell.
    void drawCells(const TextSegment& segment, double x, double y) const;
    // Characters of the line into the room for text.
    const QString& readText(int offset, int length) const;

    const LineFacts& mLine;
    LineGraphics& mGraphics;
    Color mMarkColor;
    int mDeviceWidth;
    int mDeviceHeight;
    double mTextHeight;
    mutable std::u32string mCharacters;
    mutable QString mText;
    mutable QString mTabText;
};
