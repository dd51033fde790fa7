#pragma once

#include "FuzzCheck.h"
#include "textmodel/GapBuffer.h"
#include "textmodel/TextLine.h"

#include <algorithm>

// What TextLine::Highlight promises of a line's segments: they run over the line's text from its
// first character, in order, with neither gaps nor overlaps, and end at the end of its text (its
// line ending is drawn as a segment of its own, so either end is whole); the appended CR is not
// the line's. Placeholders are segments of the line and lie inside it.
//
// With lineEndsOwnSegments, also: a line ending outside a placeholder is a segment of its own
// kind, as the plain split and every white-space context make it (the drawing of invisibles
// relies on it). Ask it only of definitions whose patterns mean alone what they mean combined
// (HighlightOracle): a verb such as (*COMMIT) can end the search of a line early and leave the
// rest, line ending and all, in the default colour.
inline void checkLineCoverage(const TextLine& line, const GapBuffer& buffer, int lineIndex, bool lineEndsOwnSegments)
{
    const auto& segments = line.segments();
    int at = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        FUZZ_CHECK(segments[i]->Offset() == at && segments[i]->Length() >= 0,
                   "line " << lineIndex << ": segment " << i << " at " << segments[i]->Offset() << "+"
                           << segments[i]->Length() << " where " << at << " was expected");
        at = segments[i]->EndOffset();
    }
    const int whole = line.Length();
    const int content = whole - line.delimiterLength;
    if (whole > 0 && line.isHighlighted())
        FUZZ_CHECK(at == whole || at == content, "line " << lineIndex << " of length " << whole << " (" << content
                                                         << " without its ending): segments end at " << at);
    for (const auto& placeholder : line.placeholderList()) {
        FUZZ_CHECK(placeholder->Offset() >= 0 && placeholder->EndOffset() <= at,
                   "line " << lineIndex << ": placeholder at " << placeholder->Offset() << "+" << placeholder->Length()
                           << " outside the line's " << at << " characters");
        FUZZ_CHECK(std::find(segments.begin(), segments.end(), placeholder) != segments.end(),
                   "line " << lineIndex << ": placeholder at " << placeholder->Offset() << " is no segment");
    }
    if (!lineEndsOwnSegments)
        return;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TextSegment& segment = *segments[i];
        if (segment.Type == TextSegment::TypePlaceholder)
            continue;
        const std::u32string text = buffer.getText(line.Offset() + segment.Offset(), segment.Length());
        const bool lineEnd = text == U"\r" || text == U"\n" || text == U"\r\n";
        FUZZ_CHECK(lineEnd == (segment.Type == TextSegment::TypeEndOfLine) &&
                       (lineEnd || text.find_first_of(U"\r\n") == std::u32string::npos),
                   "line " << lineIndex << ": segment " << i << " " << shown(text) << " is of type " << segment.Type);
    }
}
