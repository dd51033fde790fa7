#pragma once

#include "platform/Object.h"
#include "platform/Variant.h"

#include <unordered_map>
#include <utility>
#include <vector>

// A dictionary of variant keys to variant values that keeps its entries in the order their keys
// were first added. Keys compare as variants do (same object, same number, strings ignoring case).
// It derives from Object so that a whole dictionary can travel as a value in a message.
class VariantDictionary : public Object {
public:
    using Entry = std::pair<Variant, Variant>;

    void clear();
    bool hasKey(const Variant& key) const;
    // The key at a position in insertion order; out of range raises OutOfBoundsException.
    const Variant& key(int index) const;
    std::vector<Variant> keys() const;
    std::vector<Variant> values() const;
    // The value of a key, or the fallback when the key is absent.
    Variant lookup(const Variant& key, const Variant& fallback = Variant()) const;
    // Removes a key; answers whether it was there.
    bool remove(const Variant& key);
    // The value of a key; nil when the key is absent.
    Variant value(const Variant& key) const { return lookup(key); }
    // Sets the value of a key, keeping the key's place when it exists already.
    void setValue(const Variant& key, Variant value);
    int count() const { return static_cast<int>(m_entries.size()); }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
    std::unordered_map<Variant, std::size_t, VariantHash> m_index;
};
