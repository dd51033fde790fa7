#include "platform/VariantDictionary.h"

#include "platform/Exceptions.h"

void VariantDictionary::clear()
{
    m_entries.clear();
    m_index.clear();
}

bool VariantDictionary::hasKey(const Variant& key) const
{
    return m_index.count(key) != 0;
}

const Variant& VariantDictionary::key(int index) const
{
    if (index < 0 || index >= count())
        throw OutOfBoundsException("Dictionary key index out of bounds");
    return m_entries[static_cast<std::size_t>(index)].first;
}

std::vector<Variant> VariantDictionary::keys() const
{
    std::vector<Variant> result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        result.push_back(entry.first);
    return result;
}

std::vector<Variant> VariantDictionary::values() const
{
    std::vector<Variant> result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        result.push_back(entry.second);
    return result;
}

Variant VariantDictionary::lookup(const Variant& key, const Variant& fallback) const
{
    const auto it = m_index.find(key);
    return it == m_index.end() ? fallback : m_entries[it->second].second;
}

bool VariantDictionary::remove(const Variant& key)
{
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return false;
    const std::size_t removed = it->second;
    m_index.erase(it);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(removed));
    for (auto& [k, index] : m_index) {
        if (index > removed)
            --index;
    }
    return true;
}

void VariantDictionary::setValue(const Variant& key, Variant value)
{
    const auto it = m_index.find(key);
    if (it != m_index.end()) {
        m_entries[it->second].second = std::move(value);
        return;
    }
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(key, std::move(value));
}
