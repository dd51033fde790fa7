#pragma once

#include "platform/VariantDictionary.h"

#include <string>

// A notification from one object to its subscribers. Its entries are its info; entry 1 holds the
// kind. In this system the type is always the sending object itself.
class Message : public VariantDictionary {
public:
    Message(Variant type, const Object* sender);

    // Sets the entry of a key, replacing an earlier one.
    void AddInfo(const Variant& key, Variant value);
    // The entry of a key; nil when there is none.
    Variant Info(const Variant& key) const;
    int InfoCount() const { return count(); }
    const Variant& MessageType() const { return m_type; }
    Object* Sender() const { return const_cast<Object*>(m_messageSender); }
    // A diagnostic dump: the type, then one "key: value" line per entry.
    std::u32string ToString() const;

private:
    const Object* m_messageSender = nullptr;
    Variant m_type;
};
