#include "editor/input/Preedit.h"

#include "platform/TextConvert.h"

#include <QInputMethodEvent>
#include <algorithm>

namespace {
constexpr int noLook = -1;

// The characters in the first units of text: input methods count UTF-16 units.
int charactersIn(const QString& text, int units)
{
    return static_cast<int>(TextConvert::toU32(text.left(std::clamp(units, 0, static_cast<int>(text.size())))).size());
}
} // namespace

Preedit::Preedit(std::u32string text, int cursor, std::vector<Part> formats)
    : mText(std::move(text))
    , mCursor(std::clamp(cursor, 0, static_cast<int>(mText.size())))
{
    for (Part& part : formats) {
        if (!part.format)
            continue;
        const int first = std::clamp(part.start, 0, length());
        const int last = std::clamp(part.start + part.length, first, length());
        if (first == last)
            continue;
        if (mLookOf.empty())
            mLookOf.assign(mText.size(), noLook);
        mLooks.push_back(std::move(*part.format));
        std::fill(mLookOf.begin() + first, mLookOf.begin() + last, static_cast<int>(mLooks.size()) - 1);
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
            formats.push_back({start, charactersIn(preedit, attribute.start + attribute.length) - start, format});
        }
    }
    return Preedit(TextConvert::toU32(preedit), charactersIn(preedit, cursor), std::move(formats));
}

std::vector<Preedit::Part> Preedit::parts() const
{
    std::vector<Part> parts;
    for (int start = 0; start < length();) {
        const int look = mLookOf.empty() ? noLook : mLookOf[static_cast<std::size_t>(start)];
        int end = start + 1;
        while (end < length() && !mLookOf.empty() && mLookOf[static_cast<std::size_t>(end)] == look)
            ++end;
        if (mLookOf.empty())
            end = length();
        parts.push_back({start, end - start,
                         look == noLook ? std::nullopt : std::optional(mLooks[static_cast<std::size_t>(look)])});
        start = end;
    }
    return parts;
}

bool Preedit::operator==(const Preedit& other) const
{
    return mText == other.mText && mCursor == other.mCursor && parts() == other.parts();
}
