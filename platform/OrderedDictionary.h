#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

// A dictionary whose entries keep the order in which their keys were first added; re-setting a
// key keeps its first spelling and place. Keys are compared through Traits: Traits::indexKey(key)
// gives the form under which a key is looked up (for example with letter case folded), hashed by
// Traits::Hash.
template <typename Key, typename Value, typename Traits>
class OrderedDictionary {
public:
    using Entry = std::pair<Key, Value>;

    void set(const Key& key, Value value)
    {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
            return;
        }
        m_index.emplace(Traits::indexKey(key), m_entries.size());
        m_entries.emplace_back(key, std::move(value));
    }

    bool contains(const Key& key) const { return m_index.count(Traits::indexKey(key)) != 0; }

    Value* find(const Key& key)
    {
        const auto it = m_index.find(Traits::indexKey(key));
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }

    const Value* find(const Key& key) const
    {
        const auto it = m_index.find(Traits::indexKey(key));
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }

    Value value(const Key& key, const Value& fallback = Value()) const
    {
        const Value* v = find(key);
        return v ? *v : fallback;
    }

    bool remove(const Key& key)
    {
        const auto it = m_index.find(Traits::indexKey(key));
        if (it == m_index.end())
            return false;
        const std::size_t removed = it->second;
        m_index.erase(it);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(removed));
        for (auto& entry : m_index) {
            if (entry.second > removed)
                --entry.second;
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

    std::vector<Value> values() const
    {
        std::vector<Value> result;
        result.reserve(m_entries.size());
        for (const auto& e : m_entries)
            result.push_back(e.second);
        return result;
    }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
    std::unordered_map<typename Traits::IndexKey, std::size_t, typename Traits::Hash> m_index;
};
