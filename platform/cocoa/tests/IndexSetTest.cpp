/*
 * Checks how a set of unsigned 64-bit indexes keeps itself as ranges and answers queries from
 * them. The first test applies one change per table row to a fresh set and compares the whole
 * range list. The second builds a set with one very long range and reads it back through counts,
 * searches and an enumeration that stops early.
 */
#include "collections/IndexSet.h"

#include <gtest/gtest.h>

using cocoa::IndexSet;

TEST(IndexSet, RangesMergeSplitAndStaySorted)
{
    struct Case {
        const char *what;
        std::function<void(IndexSet &)> change;
        // Each range is its first and last index, both included, while addIndexesInRange takes a
        // start and a count: (1, 3) and (4, 2) cover 1 to 3 and 4 to 5, which gives {1, 5}.
        std::vector<IndexSet::Range> ranges;
    };
    // In the removal across ranges, (2, 6) takes out 2 to 7, so 1 to 3 keeps only 1 and 7 to 9
    // keeps 8 and 9.
    const std::vector<Case> cases = {
        {"touching ranges merge", [](IndexSet &s) { s.addIndexesInRange(1, 3); s.addIndexesInRange(4, 2); }, {{1, 5}}},
        {"out of order stays sorted", [](IndexSet &s) { s.addIndex(9); s.addIndex(3); s.addIndex(6); },
         {{3, 3}, {6, 6}, {9, 9}}},
        {"a bridge joins three", [](IndexSet &s) { s.addIndex(1); s.addIndex(5); s.addIndex(9); s.addIndexesInRange(2, 7); },
         {{1, 9}}},
        {"removal splits", [](IndexSet &s) { s.addIndexesInRange(1, 10); s.removeIndex(4); }, {{1, 3}, {5, 10}}},
        {"removal across ranges", [](IndexSet &s) { s.addIndexesInRange(1, 3); s.addIndexesInRange(7, 3); s.removeIndexesInRange(2, 6); },
         {{1, 1}, {8, 9}}},
        {"clipped at the top", [](IndexSet &s) { s.addIndexesInRange(UINT64_MAX - 1, 10); }, {{UINT64_MAX - 1, UINT64_MAX}}},
        {"empty range adds nothing", [](IndexSet &s) { s.addIndexesInRange(5, 0); }, {}},
    };
    for (const Case &c : cases) {
        IndexSet s;
        c.change(s);
        EXPECT_EQ(s.ranges(), c.ranges) << c.what;
    }
}

TEST(IndexSet, HugeRangeCostsOneEntryAndAnswersQueries)
{
    IndexSet s = IndexSet::indexSetWithIndexesInRange(1, 2000000000);
    // Leaves a gap from 2000000001 to 2000000004, which the queries below probe from both sides.
    s.addIndex(2000000005);
    EXPECT_EQ(s.ranges().size(), 2u);
    EXPECT_EQ(s.count(), 2000000001u);
    EXPECT_TRUE(s.containsIndex(1999999999));
    EXPECT_FALSE(s.containsIndex(0));
    EXPECT_FALSE(s.containsIndex(2000000001));
    EXPECT_EQ(s.countOfIndexesInRange(1, 352), 352u);
    EXPECT_EQ(s.firstIndex(), 1u);
    EXPECT_EQ(s.lastIndex(), 2000000005u);
    EXPECT_EQ(s.indexGreaterThanIndex(2000000000), 2000000005u);
    EXPECT_EQ(s.indexGreaterThanIndex(2000000005), IndexSet::NotFound);

    std::vector<uint64_t> seen;
    // The indexes come in ascending order, whatever the order in the list. Answering false stops
    // the walk: after 3 and 4 the size is 2, so 7 is not visited.
    IndexSet{7, 3, 4}.enumerateIndexes([&](uint64_t i) {
        seen.push_back(i);
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<uint64_t>{3, 4}));
    EXPECT_EQ(IndexSet().firstIndex(), IndexSet::NotFound);
}
