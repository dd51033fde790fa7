/*
 * Counts a pattern's capture groups in one pass over its characters, and numbers the alternatives
 * of a combined pattern from that count. The combined text, count and index must be carried
 * together from one append to the next.
 */
#include "highlight/CaptureGroupCounter.h"

int CaptureGroupCounter::count(const std::u32string& pattern)
{
    int groups = 0;
    bool escaped = false;
    bool inClass = false;
    bool classJustOpened = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        switch (pattern[i]) {
        // Toggled rather than set: in \\( the second backslash ends the escape, so the bracket
        // counts.
        case U'\\':
            escaped = !escaped;
            classJustOpened = false;
            break;
        case U'(':
            if (!inClass && !escaped && (i + 1 == pattern.size() || pattern[i + 1] != U'?'))
                ++groups;
            escaped = false;
            classJustOpened = false;
            break;
        case U'[':
            if (inClass || escaped) {
                escaped = false;
                classJustOpened = false;
            } else {
                inClass = true;
                classJustOpened = true;
            }
            break;
        case U']':
            if (escaped) {
                escaped = false;
            } else if (!classJustOpened) {
                // A ] directly after the opening [ is a member of the class: [](] holds no group.
                inClass = false;
            }
            classJustOpened = false;
            break;
        default:
            escaped = false;
            classJustOpened = false;
            break;
        }
    }
    return groups;
}

void CaptureGroupCounter::appendAlternative(std::u32string& combined, int& count, std::vector<int>& index,
                                            const std::u32string& alternative)
{
    // Appending a(b) and then c to empty arguments gives (a(b))|(c), index 1, 3 and count 3.
    count += 1;
    index.push_back(count);
    if (!combined.empty())
        combined += U'|';
    combined += U'(';
    combined += alternative;
    combined += U')';
    count += CaptureGroupCounter::count(alternative);
}
