/*
 * Pins the seeded generator's exact output and checks the rules of its ranged draws. Fixed seeds
 * and states are compared with known words, so a change to the seeding, the step or the way a draw
 * is reduced to a range shows up as a changed value. The other tests cover half-open ranges, empty
 * ranges that leave the state alone, and saving and restoring the state.
 */
#include "Platform/Random/SeededRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

using Platform::SeededRandom;

namespace {

// The published reference values of the two building blocks: SplitMix64 from 0 gives 0xE220A8397B1DCDAF then
// 0x6E789E6AA1B965F4, and xoshiro128** from the state {1, 2, 3, 4} gives 11520, 0, 5927040.
TEST(SeededRandomTest, MatchesTheReferenceAlgorithms) {
    SeededRandom zero(0);
    // Each 64-bit seeding value fills two state words, low half first: 0xE220A8397B1DCDAF becomes
    // 0x7B1DCDAF, then 0xE220A839.
    EXPECT_EQ(zero.GetState(), (SeededRandom::State{{0x7B1DCDAF, 0xE220A839, 0xA1B965F4, 0x6E789E6A}}));

    SeededRandom random(0);
    random.SetState(SeededRandom::State{{1, 2, 3, 4}});
    // The second state word gives the draw: 2 * 5 = 10, rotated left by 7 is 1280, times 9 is
    // 11520.
    EXPECT_EQ(random.NextUInt32(), 11520u);
    EXPECT_EQ(random.NextUInt32(), 0u);
    EXPECT_EQ(random.NextUInt32(), 5927040u);
}

// Levels are rebuilt from their seed at every start, so these draws may never change.
TEST(SeededRandomTest, FirstDrawsOfFixedSeedsArePinned) {
    struct Case {
        uint32_t seed;
        uint32_t words[3];
        double fraction;
        int32_t belowTen;
        // 2^32 - 3000000000 = 1294967296 values are left over, about 30 percent of all draws.
        uint32_t belowThreeBillion; // a bound where the rejection rule drops almost a third of the values
    };
    const Case cases[] = {
        {0, {0xdec9045d, 0x9a089d75, 0xab77d362}, 0.7651579406981067, 4, 260698944},
        {1, {0x650941ba, 0x54d30301, 0x25d2f321}, 0.24871615444782003, 9, 777694425},
        {42, {0x69e85a2a, 0xf843fad0, 0x0105185f}, 0.5395373526966847, 2, 2940343271},
        {123456789, {0x5045157d, 0xabca7e60, 0x6dbb078e}, 0.938316232327182, 0, 2980706293},
        {0xFFFFFFFF, {0x13bdbe29, 0x894d4f2d, 0xa2d85227}, 0.4088418335077523, 9, 2552219694},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        SeededRandom random(c.seed);
        for (uint32_t word : c.words) {
            EXPECT_EQ(random.NextUInt32(), word);
        }
        // These expectations continue the stream after the three words, so the order of the calls
        // is part of what is pinned.
        EXPECT_EQ(random.NextDouble(), c.fraction);
        EXPECT_EQ(random.NextInt(10), c.belowTen);
        EXPECT_EQ(random.NextBelow(3000000000u), c.belowThreeBillion);
    }
}

TEST(SeededRandomTest, DrawsStayInTheirRanges) {
    SeededRandom random(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 20000; ++i) {
        const double fraction = random.NextDouble();
        ASSERT_GE(fraction, 0.0);
        ASSERT_LT(fraction, 1.0);
        const int32_t small = random.NextInt(6);
        ASSERT_GE(small, 0);
        ASSERT_LT(small, 6);
        seen.insert(small);
        // The span is 4294967295, which a signed 32-bit subtraction could not hold.
        const int32_t wide = random.NextInt(INT32_MIN, INT32_MAX); // a span beyond INT32_MAX
        ASSERT_LT(wide, INT32_MAX);
        const int32_t shifted = random.NextInt(-3, 2);
        ASSERT_GE(shifted, -3);
        ASSERT_LT(shifted, 2);
    }
    // The asserts keep other values out, so six distinct ones mean that each of 0 to 5 came up.
    EXPECT_EQ(seen.size(), 6u);
}

TEST(SeededRandomTest, EmptyRangesGiveTheirLowEndWithoutDrawing) {
    SeededRandom random(5);
    const SeededRandom::State before = random.GetState();
    EXPECT_EQ(random.NextInt(0), 0);
    EXPECT_EQ(random.NextInt(-4), 0);
    EXPECT_EQ(random.NextInt(3, 3), 3);
    EXPECT_EQ(random.NextInt(3, -8), 3);
    EXPECT_EQ(random.NextBelow(0), 0u);
    // An equal state proves that no draw was used up, so an empty range does not shift later
    // results.
    EXPECT_EQ(random.GetState(), before);
}

TEST(SeededRandomTest, RestoredStateReplaysTheSameDraws) {
    SeededRandom random(99);
    // One draw first, so that the saved state is not simply a freshly seeded one.
    random.NextDouble();
    const SeededRandom::State saved = random.GetState();
    const double first = random.NextDouble();
    const int32_t second = random.NextInt(1000);

    // A different seed, so only the restored state can make the draws agree.
    SeededRandom other(1);
    other.SetState(saved);
    EXPECT_EQ(other.NextDouble(), first);
    EXPECT_EQ(other.NextInt(1000), second);
}

TEST(SeededRandomTest, AllZeroStateIsReplacedInsteadOfDrawingZerosForever) {
    SeededRandom random(3);
    random.SetState(SeededRandom::State{});
    EXPECT_EQ(random.GetState(), SeededRandom(0).GetState());
    // A single draw of 0 is legitimate, so two are combined before testing for a stuck generator.
    EXPECT_NE(random.NextUInt32() | random.NextUInt32(), 0u);
}

} // namespace
