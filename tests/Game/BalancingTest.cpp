/*
 * Pins the balancing constants that the price and damage formulas build on. Plain tests read the
 * shared Balancing instance and check its single-precision constants, its damage table and its
 * skill thresholds. A parameterized suite then asks the level curve for its base at chosen levels.
 * Comparisons are exact, so a constant that changes in its last bit already fails.
 */
#include "Game/Balancing.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Game::Balancing;

// The constants kept in single precision must be the widened floats, not the decimal doubles.
TEST(BalancingTest, SinglePrecisionConstantsWidenToTheirFloatValues) {
    const Balancing& balancing = Balancing::Instance();
    EXPECT_EQ(static_cast<double>(balancing.BallCostBase), 1.1100000143051147);
    EXPECT_EQ(balancing.BallLevelUpCostExp, 1.2999999523162842);
    EXPECT_NE(static_cast<double>(balancing.BallCostBase), 1.11);
}

// Each damage entry after 40 is the previous one times 39, 38, ... 31.
TEST(BalancingTest, DamageTableFollowsItsFactorChain) {
    const auto& damages = Balancing::Instance().BallDamages;
    ASSERT_EQ(damages.size(), 11u);
    EXPECT_EQ(damages[0], 1.0);
    EXPECT_EQ(damages[1], 40.0);
    for (size_t i = 2; i < damages.size(); ++i) {
        // Entry 2 is 40 x 39 = 1560, and the last entry, 10, multiplies by 31.
        EXPECT_EQ(damages[i], damages[i - 1] * static_cast<double>(41 - i)) << "entry " << i;
    }
}

TEST(BalancingTest, SkillThresholdsRiseStrictly) {
    const auto& thresholds = Balancing::Instance().SkillUnlockUpgradeLevels;
    EXPECT_EQ(thresholds.front(), 25);
    EXPECT_EQ(thresholds.back(), 1000000);
    for (size_t i = 1; i < thresholds.size(); ++i) {
        EXPECT_LT(thresholds[i - 1], thresholds[i]) << "threshold " << i;
    }
}

struct BandCase {
    int Level;
    double Base;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// BandCase. Without it a failing parameter would print as raw bytes.
void PrintTo(const BandCase& c, std::ostream* out) {
    *out << "level " << c.Level;
}

class LevelCurveBandTest : public testing::TestWithParam<BandCase> {};

TEST_P(LevelCurveBandTest, PicksTheBaseOfTheLevelsBand) {
    EXPECT_EQ(Balancing::Instance().LevelCurve.GetHpBase(GetParam().Level), GetParam().Base);
}

// The levels sit on both sides of band edges: 100 still has base 1.21 while 101 has 1.1932, so a
// band includes its upper end.
INSTANTIATE_TEST_SUITE_P(Bands, LevelCurveBandTest,
                         testing::Values(BandCase{1, 1.21}, BandCase{11, 1.21}, BandCase{100, 1.21},
                                         BandCase{101, 1.1932}, BandCase{200, 1.1932}, BandCase{201, 1.180642},
                                         BandCase{350, 1.1716099}, BandCase{1000, 1.15430552},
                                         BandCase{1001, 1.152762464}, BandCase{1500, 1.146743014},
                                         BandCase{1501, 1.145275584}, BandCase{1900, 1.143107327},
                                         BandCase{1901, 1.142391791}, BandCase{2000, 1.142391791},
                                         BandCase{2001, 1.141679832}, BandCase{1000000, 1.141679832}));

} // namespace
