#pragma once

#include "platform/VariantDictionary.h"

#include <string>

// A notification from one object to its subscribers. Its entries are its info; entry 1 holds the
// kind. In this system the type is always the sending object itself.
class Message : public VariantDictionary {
public:
    Message(Variant messageType, const Object* sender);

    // Sets the entry of a key, replacing an earlier one.
    void AddInfo(const Variant& key, Variant value);
    // The entry of a key; nil when there is none.
    Variant Info(const Variant& key) const;
    int InfoCount() const { return count(); }
    const Variant& MessageType() const { return type; }
    Object* Sender() const { return const_cast<Object*>(messageSender); }
    // A diagnostic dump: the type, then one "key: value" line per entry.
    std::u32string ToString() const;

protected:
    const Object* messageSender = nullptr;
    Variant type;
};
