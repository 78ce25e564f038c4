/*
 * Keeps a set of integers as inclusive ranges in a sorted vector. Adding merges whatever overlaps
 * or touches the new range, and removing trims or splits, so both leave the order and the gaps
 * intact. The lookups depend on that: containsIndex() does a binary search, and the others walk
 * the ranges in ascending order.
 */
#include "IndexSet.h"

#include <algorithm>

namespace cocoa {

IndexSet::IndexSet(std::initializer_list<uint64_t> indexes)
{
    for (uint64_t i : indexes)
        addIndex(i);
}

IndexSet IndexSet::indexSetWithIndexesInRange(uint64_t location, uint64_t length)
{
    IndexSet set;
    set.addIndexesInRange(location, length);
    return set;
}

void IndexSet::addIndexesInRange(uint64_t location, uint64_t length)
{
    if (length == 0)
        return;
    uint64_t first = location;
    // Compares before adding, because the sum could wrap. Location UINT64_MAX - 2 with length 10:
    // 9 > 2, so last becomes UINT64_MAX.
    uint64_t last = length - 1 > UINT64_MAX - location ? UINT64_MAX : location + length - 1;
    // The first range that ends at or after first - 1 (touching ranges merge).
    auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), first,
                               [](const Range &r, uint64_t v) { return r.second != UINT64_MAX && r.second + 1 < v; });
    auto end = it;
    // Absorbs ranges that overlap or touch; last + 1 would wrap at the maximum, hence the separate
    // test. With [0,4] and [10,14], adding 5..9 takes in both and gives [0,14].
    while (end != m_ranges.end() && (last == UINT64_MAX || end->first <= last + 1)) {
        first = std::min(first, end->first);
        last = std::max(last, end->second);
        ++end;
    }
    // erase() returns the place where the merged range belongs, which keeps the vector sorted.
    it = m_ranges.erase(it, end);
    m_ranges.insert(it, Range(first, last));
}

void IndexSet::removeIndexesInRange(uint64_t location, uint64_t length)
{
    if (length == 0)
        return;
    const uint64_t first = location;
    const uint64_t last = length - 1 > UINT64_MAX - location ? UINT64_MAX : location + length - 1;
    std::vector<Range> kept;
    // One removal can split at most one range in two, so one extra entry is enough.
    kept.reserve(m_ranges.size() + 1);
    for (const Range &r : m_ranges) {
        if (r.second < first || r.first > last) {
            kept.push_back(r);
            continue;
        }
        // Removing 3..6 from [0,9] leaves [0,2] and [7,9]. The two conditions also keep first - 1
        // and last + 1 from wrapping.
        if (r.first < first)
            kept.emplace_back(r.first, first - 1);
        if (r.second > last)
            kept.emplace_back(last + 1, r.second);
    }
    m_ranges = std::move(kept);
}

bool IndexSet::containsIndex(uint64_t index) const
{
    auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), index,
                               [](const Range &r, uint64_t v) { return r.second < v; });
    // The search found the first range ending at or after index; it holds index unless it starts
    // later.
    return it != m_ranges.end() && it->first <= index;
}

uint64_t IndexSet::count() const
{
    uint64_t n = 0;
    for (const Range &r : m_ranges)
        n += r.second - r.first + 1;
    return n;
}

uint64_t IndexSet::countOfIndexesInRange(uint64_t first, uint64_t last) const
{
    uint64_t n = 0;
    for (const Range &r : m_ranges) {
        // Clips the range to the query: 3..11 over [0,4] and [10,14] counts 2 + 2. A reversed
        // query counts 0.
        const uint64_t a = std::max(first, r.first);
        const uint64_t b = std::min(last, r.second);
        if (a <= b)
            n += b - a + 1;
    }
    return n;
}

uint64_t IndexSet::indexGreaterThanIndex(uint64_t index) const
{
    // Without this, index + 1 below would wrap to 0.
    if (index == UINT64_MAX)
        return NotFound;
    for (const Range &r : m_ranges) {
        if (r.second > index)
            return std::max(r.first, index + 1);
    }
    return NotFound;
}

void IndexSet::enumerateIndexes(const std::function<bool(uint64_t)> &visit) const
{
    for (const Range &r : m_ranges) {
        // The end is tested before the increment, since i <= r.second would stay true for a range
        // ending at UINT64_MAX. The visitor must not change this set.
        for (uint64_t i = r.first;; ++i) {
            if (!visit(i))
                return;
            if (i == r.second)
                break;
        }
    }
}

} // namespace cocoa
