#pragma once

#include "platform/CaseFold.h"

#include <QHashFunctions>
#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// A text-keyed dictionary whose keys compare with letter case ignored. Entries keep the order in
// which their keys were first added; re-setting a key keeps its first spelling and place.
// Key is std::u32string or QString.
template <typename Key, typename Value>
class CaseInsensitiveDictionary {
public:
    using Entry = std::pair<Key, Value>;

    void set(const Key& key, Value value)
    {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
            return;
        }
        m_index.emplace(CaseFold::fold(key), m_entries.size());
        m_entries.emplace_back(key, std::move(value));
    }

    bool contains(const Key& key) const { return m_index.count(CaseFold::fold(key)) != 0; }

    Value* find(const Key& key)
    {
        const auto it = m_index.find(CaseFold::fold(key));
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }

    const Value* find(const Key& key) const
    {
        const auto it = m_index.find(CaseFold::fold(key));
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }

    Value value(const Key& key, const Value& fallback = Value()) const
    {
        const Value* v = find(key);
        return v ? *v : fallback;
    }

    bool remove(const Key& key)
    {
        const auto it = m_index.find(CaseFold::fold(key));
        if (it == m_index.end())
            return false;
        const std::size_t removed = it->second;
        m_index.erase(it);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(removed));
        for (auto& [folded, index] : m_index) {
            if (index > removed)
                --index;
        }
        return true;
    }

    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    std::size_t count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.empty(); }
    const Key& keyAt(std::size_t i) const { return m_entries.at(i).first; }
    const Value& valueAt(std::size_t i) const { return m_entries.at(i).second; }
    Value& valueAt(std::size_t i) { return m_entries.at(i).second; }

    std::vector<Key> keys() const
    {
        std::vector<Key> result;
        result.reserve(m_entries.size());
        for (const auto& e : m_entries)
            result.push_back(e.first);
        return result;
    }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    // Keys of the index are folded already.
    struct FoldedHash {
        std::size_t operator()(const Key& k) const
        {
            if constexpr (std::is_same_v<Key, QString>)
                return qHash(k);
            else
                return std::hash<Key>()(k);
        }
    };
    std::vector<Entry> m_entries;
    std::unordered_map<Key, std::size_t, FoldedHash> m_index;
};
