/*
 * Splits the rest of a text into one text run and a run for each line end that closes it.
 */
#include "highlight/StoppedWalkTail.h"

#include "textmodel/SegmentList.h"
#include "textmodel/TextSegment.h"

#include <cstddef>

void StoppedWalkTail::append(SegmentList& segments, std::u32string_view text, int from, int to, int lineOffset,
                             const SegmentStyles::Style& style)
{
    const auto at = [&](int i) { return text[static_cast<std::size_t>(i)]; };
    const auto isLineEnd = [&](int i) { return at(i) == U'\r' || at(i) == U'\n'; };
    // Only trailing breaks are peeled off; one followed by other text stays in the text run.
    int textEnd = to;
    while (textEnd > from && isLineEnd(textEnd - 1))
        --textEnd;
    if (textEnd > from)
        segments.appendRun(lineOffset + from, textEnd - from, TextSegment::TypeText, style);
    const SegmentStyles::Style mark{style.text, style.background, false, false, false};
    for (int i = textEnd; i < to;) {
        // CR LF is one mark: "ab\r\n" gives runs of length 2 and 2.
        const bool crlf = at(i) == U'\r' && i + 1 < to && at(i + 1) == U'\n';
        const int length = crlf ? 2 : 1;
        segments.appendRun(lineOffset + i, length, TextSegment::TypeEndOfLine, mark);
        i += length;
    }
}
