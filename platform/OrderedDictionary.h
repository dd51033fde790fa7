#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

// A dictionary whose entries keep the order in which their keys were first added; re-setting a
// key keeps its first spelling and place. Keys are compared through Traits: Traits::indexKey(key)
// gives the form under which a key is looked up (for example with letter case folded), hashed by
// Traits::Hash. A small dictionary (a message's few entries) is searched in order and builds no
// hash index, so making one costs no more than its entries.
template <typename Key, typename Value, typename Traits>
class OrderedDictionary {
public:
    using Entry = std::pair<Key, Value>;

    void set(const Key& key, Value value)
    {
        auto indexKey = Traits::indexKey(key);
        const std::size_t at = position(indexKey);
        if (at != npos) {
            m_entries[at].second = std::move(value);
            return;
        }
        if (!m_index.empty() || m_entries.size() + 1 >= hashFrom) {
            if (m_index.empty()) {
                for (std::size_t i = 0; i < m_indexKeys.size(); ++i)
                    m_index.emplace(m_indexKeys[i], i);
            }
            m_index.emplace(indexKey, m_entries.size());
        }
        m_indexKeys.push_back(std::move(indexKey));
        m_entries.emplace_back(key, std::move(value));
    }

    bool contains(const Key& key) const { return position(Traits::indexKey(key)) != npos; }

    Value* find(const Key& key)
    {
        const std::size_t at = position(Traits::indexKey(key));
        return at == npos ? nullptr : &m_entries[at].second;
    }

    const Value* find(const Key& key) const
    {
        const std::size_t at = position(Traits::indexKey(key));
        return at == npos ? nullptr : &m_entries[at].second;
    }

    Value value(const Key& key, const Value& fallback = Value()) const
    {
        const Value* v = find(key);
        return v ? *v : fallback;
    }

    bool remove(const Key& key)
    {
        // Making the index key (a case fold, for some keys) is the dear part of a miss.
        if (m_entries.empty())
            return false;
        const auto indexKey = Traits::indexKey(key);
        const std::size_t removed = position(indexKey);
        if (removed == npos)
            return false;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(removed));
        m_indexKeys.erase(m_indexKeys.begin() + static_cast<std::ptrdiff_t>(removed));
        if (!m_index.empty()) {
            m_index.erase(indexKey);
            for (auto& entry : m_index) {
                if (entry.second > removed)
                    --entry.second;
            }
        }
        return true;
    }

    void clear()
    {
        m_entries.clear();
        m_indexKeys.clear();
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
    using IndexKey = typename Traits::IndexKey;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    // From this many entries on, lookups go through a hash index.
    static constexpr std::size_t hashFrom = 9;

    std::size_t position(const IndexKey& indexKey) const
    {
        if (m_index.empty()) {
            for (std::size_t i = 0; i < m_indexKeys.size(); ++i) {
                if (m_indexKeys[i] == indexKey)
                    return i;
            }
            return npos;
        }
        const auto it = m_index.find(indexKey);
        return it == m_index.end() ? npos : it->second;
    }

    std::vector<Entry> m_entries;
    std::vector<IndexKey> m_indexKeys; // each entry's key as it is looked up
    std::unordered_map<IndexKey, std::size_t, typename Traits::Hash> m_index; // empty while small
};
