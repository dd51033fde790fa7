#include "textmodel/Message.h"

Message::Message(Variant type, const Object* sender)
    : m_messageSender(sender)
    , m_type(std::move(type))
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
    std::u32string text = U"Type: " + m_type.displayText() + U"\n";
    for (const auto& [key, value] : *this)
        text += key.displayText() + U": " + value.displayText() + U"\n";
    return text;
}
