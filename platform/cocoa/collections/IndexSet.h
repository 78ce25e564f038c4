#pragma once
// A set of unsigned indexes kept as sorted, disjoint, non-touching ranges, so
// a range of two thousand million pages costs one entry.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace cocoa {

class IndexSet {
public:
    // [first, last] both included.
    using Range = std::pair<uint64_t, uint64_t>;
    static constexpr uint64_t NotFound = UINT64_MAX;

    IndexSet() = default;
    IndexSet(std::initializer_list<uint64_t> indexes);
    static IndexSet indexSetWithIndexesInRange(uint64_t location, uint64_t length);

    void addIndex(uint64_t index) { addIndexesInRange(index, 1); }
    // Indexes location .. location + length - 1; clipped at the top of the type.
    void addIndexesInRange(uint64_t location, uint64_t length);
    void removeIndex(uint64_t index) { removeIndexesInRange(index, 1); }
    void removeIndexesInRange(uint64_t location, uint64_t length);
    void removeAllIndexes() { m_ranges.clear(); }

    bool containsIndex(uint64_t index) const;
    bool isEmpty() const { return m_ranges.empty(); }
    uint64_t count() const;
    // Indexes in [first, last].
    uint64_t countOfIndexesInRange(uint64_t first, uint64_t last) const;
    uint64_t firstIndex() const { return m_ranges.empty() ? NotFound : m_ranges.front().first; }
    uint64_t lastIndex() const { return m_ranges.empty() ? NotFound : m_ranges.back().second; }
    uint64_t indexGreaterThanIndex(uint64_t index) const;
    const std::vector<Range> &ranges() const { return m_ranges; }
    // Ascending; the visitor answers false to stop.
    void enumerateIndexes(const std::function<bool(uint64_t)> &visit) const;

    bool operator==(const IndexSet &other) const = default;

private:
    std::vector<Range> m_ranges;
};

} // namespace cocoa
