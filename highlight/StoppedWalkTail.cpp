#include "highlight/StoppedWalkTail.h"

#include "textmodel/TextSegment.h"

void StoppedWalkTail::append(std::vector<std::shared_ptr<TextSegment>>& segments, const std::u32string& text,
                             int from, int to, int lineOffset, Color color, Color background, bool bold, bool italic,
                             bool underline)
{
    auto isLineEnd = [&](int i) { return text[static_cast<std::size_t>(i)] == U'\r' || text[static_cast<std::size_t>(i)] == U'\n'; };
    int textEnd = to;
    while (textEnd > from && isLineEnd(textEnd - 1))
        --textEnd;
    if (textEnd > from)
        segments.push_back(std::make_shared<TextSegment>(lineOffset + from, textEnd - from, TextSegment::TypeText,
                                                         color, background, bold, italic, underline));
    for (int i = textEnd; i < to;) {
        const bool crlf = text[static_cast<std::size_t>(i)] == U'\r' && i + 1 < to && text[static_cast<std::size_t>(i) + 1] == U'\n';
        const int length = crlf ? 2 : 1;
        segments.push_back(std::make_shared<TextSegment>(lineOffset + i, length, TextSegment::TypeEndOfLine, color,
                                                         background, false, false, false));
        i += length;
    }
}
