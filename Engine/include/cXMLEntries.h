#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class cXML;

// The attributes or the children of an XML node: named entries in one
// contiguous array, sorted by name in byte order (std::string compares bytes
// as unsigned values, so "B" comes before "a"); entries of equal names keep
// the order they were added in, which for a parsed file is document order.
//
// Read like a std::map / std::multimap of that order (begin, end, find,
// count, equal_range, lower_bound, ranged for with [name, value]); unlike a
// map, the i-th entry is one index away (entryAt). One array instead of a
// tree node per entry keeps loading a document to a few allocations an
// element. Only the XML node changes the children; a caller may build
// attribute sets (query criteria), with map semantics.
template <class T>
class cXMLEntries {
public:
    using key_type = std::string;
    using mapped_type = T;
    using value_type = std::pair<std::string, T>;
    using size_type = std::size_t;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = const_iterator;

    cXMLEntries() = default;
    // Map semantics: of equal names the first is kept.
    cXMLEntries(std::initializer_list<value_type> entries)
        : m_entries(entries)
    {
        normalize(true);
    }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    size_type size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // The entry at that position in the order above (no range check).
    const value_type& entryAt(size_type index) const { return m_entries[index]; }

    const_iterator lower_bound(std::string_view name) const
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), name,
                                [](const value_type& e, std::string_view n) { return std::string_view(e.first) < n; });
    }
    const_iterator upper_bound(std::string_view name) const
    {
        return std::upper_bound(m_entries.begin(), m_entries.end(), name,
                                [](std::string_view n, const value_type& e) { return n < std::string_view(e.first); });
    }
    std::pair<const_iterator, const_iterator> equal_range(std::string_view name) const
    {
        return {lower_bound(name), upper_bound(name)};
    }
    // The first entry of that name, or end().
    const_iterator find(std::string_view name) const
    {
        const auto it = lower_bound(name);
        return it != end() && std::string_view(it->first) == name ? it : end();
    }
    size_type count(std::string_view name) const
    {
        const auto range = equal_range(name);
        return size_type(range.second - range.first);
    }

    // Sets the value of that name, adding it when missing (unique names).
    void insert_or_assign(std::string name, T value)
    {
        auto it = m_entries.begin() + (lower_bound(name) - begin());
        if (it != m_entries.end() && it->first == name)
            it->second = std::move(value);
        else
            m_entries.emplace(it, std::move(name), std::move(value));
    }
    void clear() { m_entries.clear(); }
    void swap(cXMLEntries& other) noexcept { m_entries.swap(other.m_entries); }

private:
    friend class cXML;
    friend struct sXMLHandlers;

    static bool nameLess(const value_type& a, const value_type& b) { return a.first < b.first; }

    // Sorts entries added in any order (stable, so equal names keep their
    // order).
    void sort() { std::stable_sort(m_entries.begin(), m_entries.end(), &nameLess); }
    // Sorts, then keeps one entry per name: the first added or the last.
    void normalize(bool keepFirst)
    {
        sort();
        auto out = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            auto next = it + 1;
            while (next != m_entries.end() && next->first == it->first)
                ++next;
            auto keep = keepFirst ? it : next - 1;
            if (out != keep)
                *out = std::move(*keep);
            ++out;
            it = next;
        }
        m_entries.erase(out, m_entries.end());
    }

    std::vector<value_type> m_entries;
};

} // namespace Engine
