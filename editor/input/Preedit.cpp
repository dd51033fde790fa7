/*
 * Turns an input method's event into text, cursor and looks counted in characters. fromEvent
 * converts the event's UTF-16 positions and gathers its valid formats in order. The constructor
 * then clamps every position to the text and flattens the formats into runs without gaps or
 * overlaps.
 */
#include "editor/input/Preedit.h"

#include "platform/TextConvert.h"

#include <QInputMethodEvent>
#include <algorithm>

namespace {
constexpr int noLook = -1;

// The characters in the first units of text: input methods count UTF-16 units.
int charactersIn(const QString& text, int units)
{
    // Counts beyond either end of the text stop at that end. For an emoji of two units followed by
    // 'a', 2 units give 1 character and 3 give 2.
    return static_cast<int>(TextConvert::toU32(text.left(std::clamp(units, 0, static_cast<int>(text.size())))).size());
}
} // namespace

Preedit::Preedit(std::u32string text, int cursor, const std::vector<Part>& formats)
    : mText(std::move(text))
    , mCursor(std::clamp(cursor, 0, static_cast<int>(mText.size())))
{
    // Each character's look, the later format where two cover it; then runs of one look.
    std::vector<int> lookOf(mText.size(), noLook);
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (!formats[i].format)
            continue;
        const int first = std::clamp(formats[i].start, 0, length());
        // With first as the lower bound, a negative length gives an empty range, not a reversed
        // one.
        const int last = std::clamp(formats[i].start + formats[i].length, first, length());
        std::fill(lookOf.begin() + first, lookOf.begin() + last, static_cast<int>(i));
    }
    // For 5 characters with format 0 on 0 to 2 and format 1 on 2 to 3, lookOf is 0 0 1 1 -1 and
    // the parts are (0,2), (2,2) and (4,1), the last without a format.
    for (int start = 0; start < length();) {
        const int look = lookOf[static_cast<std::size_t>(start)];
        int end = start + 1;
        while (end < length() && lookOf[static_cast<std::size_t>(end)] == look)
            ++end;
        mParts.push_back({start, end - start,
                          look == noLook ? std::nullopt : formats[static_cast<std::size_t>(look)].format});
        start = end;
    }
}

Preedit Preedit::fromEvent(const QInputMethodEvent& event)
{
    const QString preedit = event.preeditString();
    int cursor = static_cast<int>(preedit.size());
    std::vector<Part> formats;
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            cursor = attribute.start;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (!format.isValid())
                continue;
            const int start = charactersIn(preedit, attribute.start);
            // Both ends are converted from the text's start, because a stretch's character count
            // depends on which characters lie in it.
            formats.push_back({start, charactersIn(preedit, attribute.start + attribute.length) - start, format});
        }
    }
    return Preedit(TextConvert::toU32(preedit), charactersIn(preedit, cursor), formats);
}

bool Preedit::operator==(const Preedit& other) const
{
    return mText == other.mText && mCursor == other.mCursor && mParts == other.mParts;
}
