/*
 * Keeps a message's type and sender as members, apart from the inherited dictionary entries that
 * hold its info.
 */
#include "textmodel/Message.h"

Message::Message(Variant messageType, const Object* sender)
    : messageSender(sender)
    , type(std::move(messageType))
{
}

void Message::AddInfo(const Variant& key, Variant value)
{
    setValue(key, std::move(value));
}

Variant Message::Info(const Variant& key) const
{
    return value(key);
}

std::u32string Message::ToString() const
{
    // The type is no entry, so the loop below would miss it; the sender is left out.
    std::u32string text = U"Type: " + type.displayText() + U"\n";
    for (const auto& [key, value] : *this)
        text += key.displayText() + U": " + value.displayText() + U"\n";
    return text;
}
