/*
 * Checks the process-wide random generator, whose state is static and therefore shared by its
 * callers. Tests first set a seed or an exact state, then draw; chosen states force the lowest and
 * highest possible draw, so the ends of a range are tested directly instead of by chance. Float
 * ranges include both ends, while int ranges leave out their maximum.
 */
#include "Platform/Random/SharedRandom.h"

#include <gtest/gtest.h>

#include <climits>

using Platform::SharedRandom;

namespace {

// States whose next 32-bit draw is all zeros or all ones (xoshiro128** output depends only on the second word).
const SharedRandom::State LowestDraw{{1, 0, 0, 0}};
// 0x831C71C7 * 5 is 0x8F8E38E3 in 32 bits; rotated left by 7 it is 0xC71C71C7, and times 9 that
// gives 0xFFFFFFFF.
const SharedRandom::State HighestDraw{{1, 0x831C71C7, 0, 0}};

class SharedRandomTest : public testing::Test {
protected:
    // The state outlives a test, so it is put back to a fixed seed rather than left at a forced
    // extreme.
    void TearDown() override { SharedRandom::InitState(0); }
};

TEST_F(SharedRandomTest, ValueAndFloatRangeReachBothEnds) {
    struct Case {
        float min;
        float max;
    };
    // The last pair is reversed: the lowest draw still gives the first argument and the highest
    // the second.
    const Case cases[] = {{0.0f, 1.0f}, {2.5f, 7.25f}, {0.1f, 0.7f}, {-3.3f, -1.1f}, {5.0f, -5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        SharedRandom::SetState(LowestDraw);
        EXPECT_EQ(SharedRandom::Range(c.min, c.max), c.min);
        SharedRandom::SetState(HighestDraw);
        // The comparison is exact although min + (max - min) can round to a neighbour of max in
        // float.
        EXPECT_EQ(SharedRandom::Range(c.min, c.max), c.max);
    }
    SharedRandom::SetState(LowestDraw);
    EXPECT_EQ(SharedRandom::Value(), 0.0f);
    SharedRandom::SetState(HighestDraw);
    EXPECT_EQ(SharedRandom::Value(), 1.0f);
}

TEST_F(SharedRandomTest, IntRangeExcludesItsMaximum) {
    SharedRandom::SetState(HighestDraw);
    // Scaling the draw into the range would give 9 here, so this also pins the reduction by
    // modulo.
    EXPECT_EQ(SharedRandom::Range(0, 10), 5); // 2^32 - 1 lies in no rejected band and gives 5 modulo 10
    SharedRandom::InitState(11);
    bool sawTop = false;
    for (int i = 0; i < 5000; ++i) {
        const int value = SharedRandom::Range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        // 2 is the largest value allowed below 3; seeing it shows that the range does not stop one
        // short.
        sawTop = sawTop || value == 2;
        const int wide = SharedRandom::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
    }
    EXPECT_TRUE(sawTop);
}

TEST_F(SharedRandomTest, EmptyIntRangeGivesMinWithoutDrawing) {
    SharedRandom::InitState(4);
    const SharedRandom::State before = SharedRandom::GetState();
    EXPECT_EQ(SharedRandom::Range(7, 7), 7);
    EXPECT_EQ(SharedRandom::Range(7, 2), 7);
    EXPECT_EQ(SharedRandom::GetState(), before);
}

// Level generation seeds the shared generator, draws, and puts the state back; the draws around it must not notice.
TEST_F(SharedRandomTest, SavedStateRestoresTheSequence) {
    SharedRandom::InitState(2024);
    SharedRandom::Value();
    const SharedRandom::State saved = SharedRandom::GetState();
    const float a = SharedRandom::Value();
    const int b = SharedRandom::Range(0, 1000);
    const float c = SharedRandom::Range(-1.0f, 1.0f);

    // Disturbs the generator with another seed and a draw, so that the match below depends on
    // SetState.
    SharedRandom::InitState(77);
    SharedRandom::Range(0, 5);
    SharedRandom::SetState(saved);
    EXPECT_EQ(SharedRandom::Value(), a);
    EXPECT_EQ(SharedRandom::Range(0, 1000), b);
    EXPECT_EQ(SharedRandom::Range(-1.0f, 1.0f), c);

    // The same seed and the same number of draws lead to the same state again.
    SharedRandom::InitState(2024);
    SharedRandom::Value();
    EXPECT_EQ(SharedRandom::GetState(), saved);
}

} // namespace
