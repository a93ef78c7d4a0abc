/*
 * Checks the random helpers for numbers and lists. Some draw from a generator passed in, while
 * Shuffle takes none and draws from the shared one, so its tests seed that first. Seeds are fixed,
 * which makes the statistical checks repeat identically from run to run.
 */
#include "Library/RandomExtensions.h"
#include "Library/ListExtension.h"
#include "Platform/Random/SeededRandom.h"
#include "Platform/Random/SharedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using Library::ListExtension;
using Library::RandomExtensions;

// The second argument acts as a count of values rather than an upper bound: Range(5, 4) yields 5
// to 8, although 4 is below 5.
TEST(RandomExtensionsTest, IntRangeRunsFromMinToMinPlusMaxMinusOne) {
    struct Case {
        int min;
        int max;
        std::set<int> reachable;
    };
    const Case cases[] = {
        {2, 3, {2, 3, 4}},
        {0, 1, {0}},
        {-3, 2, {-3, -2}},
        {5, 4, {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        Platform::SeededRandom r(1234u);
        std::set<int> seen;
        // With at most four reachable values, 500 draws make it practically certain that each one
        // turns up, so the sets can be compared for equality.
        for (int i = 0; i < 500; ++i) {
            seen.insert(RandomExtensions::Range(r, c.min, c.max));
        }
        EXPECT_EQ(seen, c.reachable);
    }
}

TEST(RandomExtensionsTest, FloatAndDoubleDrawsStayInTheirHalfOpenRanges) {
    Platform::SeededRandom r(99u);
    for (int i = 0; i < 2000; ++i) {
        const float f = RandomExtensions::NextFloat(r);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f); // a double just below 1 may round up to 1 as a float
        const double d = RandomExtensions::Range(r, -2.5, 4.0);
        EXPECT_GE(d, -2.5);
        EXPECT_LT(d, 4.0);
        // A spread of 0.5 around 10 gives 9.5 to 10.5, and both ends are accepted here.
        const float jitter = ListExtension::RandomPlusMinus(10.0f, 0.5f, r);
        EXPECT_GE(jitter, 9.5f);
        EXPECT_LE(jitter, 10.5f);
    }
}

TEST(ListExtensionTest, RandomElementReachesEveryElementAndNothingElse) {
    const std::vector<std::string> list = {"ItemGhostSpark", "ItemSparkSpawner", "ItemSparkDrill"};
    Platform::SeededRandom r(7u);
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        seen.insert(ListExtension::RandomElement(list, r));
    }
    EXPECT_EQ(seen, std::set<std::string>(list.begin(), list.end()));
}

TEST(ListExtensionTest, ShuffleOfTwoElementsSwapsOrKeepsWithEqualChance) {
    Platform::SharedRandom::InitState(42u);
    int swapped = 0;
    const int rounds = 4000;
    for (int i = 0; i < rounds; ++i) {
        std::vector<int> list = {1, 2};
        ListExtension::Shuffle(list);
        ASSERT_TRUE((list == std::vector<int>{1, 2}) || (list == std::vector<int>{2, 1}));
        swapped += list.front() == 2 ? 1 : 0;
    }
    // The bounds are 1800 and 2200 swaps around an expected 2000. The standard deviation is about
    // 32, so a fair shuffle stays well inside, while one that favours an order by more than a few
    // percent falls out.
    EXPECT_GT(swapped, rounds * 45 / 100);
    EXPECT_LT(swapped, rounds * 55 / 100);
}

TEST(ListExtensionTest, ShuffleKeepsTheElementsAndLeavesShortListsAndTheGeneratorAlone) {
    Platform::SharedRandom::InitState(5u);
    std::vector<int> list(50);
    for (int i = 0; i < 50; ++i) {
        // Taking i modulo 7 puts duplicates in the list, so the sorted comparison below also
        // notices a value that was lost and replaced by a copy of another.
        list[static_cast<std::size_t>(i)] = i % 7;
    }
    std::vector<int> shuffled = list;
    ListExtension::Shuffle(shuffled);
    // The order must differ before sorting; otherwise a Shuffle that does nothing would pass the
    // comparison after it.
    EXPECT_NE(shuffled, list);
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(list.begin(), list.end());
    EXPECT_EQ(shuffled, list);

    // A list of 0 or 1 elements draws nothing, so the shared sequence of level generation is not shifted.
    const Platform::SharedRandom::State before = Platform::SharedRandom::GetState();
    std::vector<int> empty;
    std::vector<int> single = {9};
    ListExtension::Shuffle(empty);
    ListExtension::Shuffle(single);
    EXPECT_EQ(single, std::vector<int>{9});
    EXPECT_EQ(Platform::SharedRandom::GetState(), before);
}

} // namespace
