#pragma once

#include "highlight/HighlightContext.h"
#include "platform/TextConvert.h"
#include "textmodel/TextPlaceholder.h"
#include "textmodel/TextSegment.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// What a segment shows, for comparing two highlightings of the same text: its range, kind and
// style, and whether it is a placeholder (whose label is left out: it depends on group numbers).
struct SegmentRecord {
    int offset = 0;
    int length = 0;
    int type = 0;
    Color textColor = 0;
    Color backgroundColor = 0;
    bool hasBackground = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool placeholder = false;

    static SegmentRecord of(const TextSegment& segment)
    {
        return {segment.Offset(),        segment.Length(),  segment.Type,   segment.TextColor,
                segment.BackgroundColor, segment.HasBackgroundColor, segment.Bold, segment.Italic,
                segment.Underline,       dynamic_cast<const TextPlaceholder*>(&segment) != nullptr};
    }

    static std::vector<SegmentRecord> of(const std::vector<std::shared_ptr<TextSegment>>& segments)
    {
        std::vector<SegmentRecord> records;
        for (const auto& segment : segments)
            records.push_back(of(*segment));
        return records;
    }

    bool operator==(const SegmentRecord& other) const = default;

    static std::string describe(const std::vector<SegmentRecord>& records)
    {
        std::ostringstream out;
        for (const SegmentRecord& r : records) {
            out << "  [" << r.offset << "+" << r.length << " type " << r.type << " colour " << std::hex << r.textColor
                << " bg " << r.backgroundColor << std::dec << (r.hasBackground ? " hasBg" : "") << (r.bold ? " bold" : "")
                << (r.italic ? " italic" : "") << (r.underline ? " underline" : "")
                << (r.placeholder ? " placeholder" : "") << "]\n";
        }
        return out.str();
    }
};

// The name of a context left open, for messages; "none" for no context.
inline std::string contextName(const std::shared_ptr<HighlightContext>& context)
{
    return context ? TextConvert::toUtf8(context->Name()) : std::string("none");
}
