#pragma once

#include "platform/Object.h"
#include "platform/OrderedDictionary.h"
#include "platform/Variant.h"

#include <vector>

// A dictionary of variant keys to variant values that keeps its entries in the order their keys
// were first added. Keys compare as variants do (same object, same number, strings ignoring case).
// It derives from Object so that a whole dictionary can travel as a value in a message.
class VariantDictionary : public Object {
public:
    using Entry = std::pair<Variant, Variant>;

    void clear() { m_entries.clear(); }
    bool hasKey(const Variant& key) const { return m_entries.contains(key); }
    // The key at a position in insertion order; out of range raises OutOfBoundsException.
    const Variant& key(int index) const;
    std::vector<Variant> keys() const { return m_entries.keys(); }
    std::vector<Variant> values() const { return m_entries.values(); }
    // The value of a key, or the fallback when the key is absent.
    Variant lookup(const Variant& key, const Variant& fallback = Variant()) const
    {
        return m_entries.value(key, fallback);
    }
    // Removes a key; answers whether it was there.
    bool remove(const Variant& key) { return m_entries.remove(key); }
    // The value of a key; nil when the key is absent.
    Variant value(const Variant& key) const { return lookup(key); }
    // Sets the value of a key, keeping the key's place when it exists already.
    void setValue(const Variant& key, Variant value) { m_entries.set(key, std::move(value)); }
    int count() const { return static_cast<int>(m_entries.count()); }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    struct KeyTraits {
        using IndexKey = Variant;
        static const Variant& indexKey(const Variant& key) { return key; }
        using Hash = VariantHash;
    };
    OrderedDictionary<Variant, Variant, KeyTraits> m_entries;
};
