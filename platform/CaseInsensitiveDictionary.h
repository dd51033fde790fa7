#pragma once

#include "platform/CaseFold.h"
#include "platform/OrderedDictionary.h"

#include <QHashFunctions>
#include <cstddef>
#include <type_traits>

// Keys compare with letter case ignored: they are looked up in their folded form.
template <typename Key>
struct CaseFoldKeyTraits {
    using IndexKey = Key;
    static Key indexKey(const Key& key) { return CaseFold::fold(key); }
    struct Hash {
        std::size_t operator()(const Key& folded) const
        {
            if constexpr (std::is_same_v<Key, QString>)
                return qHash(folded);
            else
                return std::hash<Key>()(folded);
        }
    };
};

// A text-keyed dictionary whose keys compare with letter case ignored, in insertion order.
// Key is std::u32string or QString.
template <typename Key, typename Value>
using CaseInsensitiveDictionary = OrderedDictionary<Key, Value, CaseFoldKeyTraits<Key>>;
