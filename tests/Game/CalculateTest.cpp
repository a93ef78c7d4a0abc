/*
 * Checks the game's formulas for spark damage, offline gains, soul sparks, upgrade costs, sudden
 * death timing and the safe. The fixture supplies a run, its state and the controllers whose
 * factors the formulas read; a test sets those inputs and then calls the static functions of
 * Calculate. Expected values are written as products in the formula's terms, so a failing factor
 * can be traced. Some tests take a controller, the field or the run away, to pin down what is
 * returned without it.
 */
#include "Game/Calculate.h"

#include "Game/FormulaFixture.h"
#include "Game/Persistence/MetaState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using Game::Calculate;
using Game::SpecialSparkType;

class CalculateTest : public GameTests::FormulaFixture {
protected:
    // Merge levels 0 to 3 unlocked with level-ups 1, 2, 3, 4.
    void SetUpLevels() {
        SetRun({1, 1, 1, 1}, 3);
        State().BallUpgrades[0] = 1;
        State().BallUpgrades[1] = 2;
        State().BallUpgrades[2] = 3;
        State().BallUpgrades[3] = 4;
    }
};

// Table damage of a lookup level times the level-up factor 0.25 u + 1.
struct DamageCase {
    // Special sparks have no merge level of their own and pass -1; their damage is derived from
    // the highest level of the run.
    int MergeLevel;
    SpecialSparkType Type;
    double Damage;
};

TEST_F(CalculateTest, DamageOfNormalAndSpecialSparks) {
    SetUpLevels();
    // Level 2 has three level-ups, so it deals 1560 x 1.75 = 2730. Drill and spawner projectile
    // deal seven times the highest level's damage, 7 x 59280 x 2 = 829920, while the spawner
    // itself deals none. A normal spark with level -1 falls back to a damage of 1.
    const DamageCase cases[] = {
        {0, SpecialSparkType::None, 1.0 * 1.25},
        {2, SpecialSparkType::None, 1560.0 * 1.75},
        {3, SpecialSparkType::None, 59280.0 * 2.0},
        // A ghost deals the table damage one level above the highest, with the highest level's level-ups.
        {-1, SpecialSparkType::Ghost, 2193360.0 * 2.0},
        {-1, SpecialSparkType::Drill, 7 * 59280.0 * 2.0},
        {-1, SpecialSparkType::SpawnerProjectile, 7 * 59280.0 * 2.0},
        {-1, SpecialSparkType::Spawner, 0.0},
        {-1, SpecialSparkType::None, 1.0},
    };
    for (const DamageCase& c : cases) {
        EXPECT_DOUBLE_EQ(Calculate::BallDamage(c.MergeLevel, c.Type, false), c.Damage)
            << c.MergeLevel << " type " << static_cast<int>(c.Type);
    }
    // An unknown type throws, whether its value lies above or below the known ones, and a valid
    // merge level does not prevent it.
    EXPECT_THROW(Calculate::BallDamage(-1, static_cast<SpecialSparkType>(5), false), std::out_of_range);
    EXPECT_THROW(Calculate::BallDamage(0, static_cast<SpecialSparkType>(-1), false), std::out_of_range);
}

TEST_F(CalculateTest, DamageMultipliesEveryFactorInEffect) {
    SetUpLevels();
    Boosts.BallDamage = 2.0;
    Upgrades.BallDamage = 3.0;
    // Skill effects belong to one merge level, here level 2, while the other factors in this test
    // apply to every level.
    ChangeSkillEffects(2, [](auto& effects) { effects.BallDamage = 1.5; });
    RemoteEvents.DamageFactor = 4.0;
    State().CollectedSoulballs = 10.0;
    State().SoulballsBonus = 5.0;
    Upgrades.SoulSparksEffectBonus = 0.05;
    // Collected and bonus soul sparks are added first, 10 + 5 = 15, and the upgrade raises the
    // effect of one spark from 0.1 to 0.15. The factor is 15 x 0.15 + 1 = 3.25.
    const double soulFactor = 15.0 * (0.1 + 0.05) + 1.0;
    // The product comes to 319410. In the level 1 check that follows, the 1.5 is the level-up
    // factor of two level-ups and not the skill factor, which has the same value.
    EXPECT_DOUBLE_EQ(Calculate::BallDamage(2, SpecialSparkType::None, false),
                     2.0 * 1560.0 * 1.75 * 3.0 * 1.5 * 4.0 * soulFactor);
    // The skill damage of other levels does not apply.
    EXPECT_DOUBLE_EQ(Calculate::BallDamage(1, SpecialSparkType::None, false),
                     2.0 * 40.0 * 1.5 * 3.0 * 4.0 * soulFactor);
}

// A drill takes the critical factor of the highest level, 3, but a ghost takes the one of the
// level above, 5, just as its table damage does. The level-up factor stays that of level 3 for
// both.
TEST_F(CalculateTest, CriticalHitUsesTheLookupLevelsCriticalFactor) {
    SetUpLevels();
    ChangeSkillEffects(3, [](auto& effects) { effects.CriticalDamageFactor = 3.0; });
    ChangeSkillEffects(4, [](auto& effects) { effects.CriticalDamageFactor = 5.0; });
    EXPECT_DOUBLE_EQ(Calculate::BallDamage(3, SpecialSparkType::None, true), 3.0 * 59280.0 * 2.0);
    EXPECT_DOUBLE_EQ(Calculate::BallDamage(3, SpecialSparkType::None, false), 59280.0 * 2.0);
    EXPECT_DOUBLE_EQ(Calculate::BallDamage(-1, SpecialSparkType::Drill, true), 3.0 * 7 * 59280.0 * 2.0);
    EXPECT_DOUBLE_EQ(Calculate::BallDamage(-1, SpecialSparkType::Ghost, true), 5.0 * 2193360.0 * 2.0);
    // Level 2 has no critical factor set, so a critical hit deals the same 2730 as a normal one.
    EXPECT_DOUBLE_EQ(Calculate::BallDamage(2, SpecialSparkType::None, true), 1560.0 * 1.75);
}

// With merge level 5 the highest, a ghost looks up table entry 6; skill effects exist only up to 5.
TEST_F(CalculateTest, GhostAboveTheLastMergeLevelUsesLevelFivesSkillEffects) {
    SetRun({0, 0, 0, 0, 0, 1}, 5);
    State().BallUpgrades[5] = 2;
    ChangeSkillEffects(5, [](auto& effects) {
        effects.BallDamage = 2.0;
        effects.CriticalDamageFactor = 4.0;
    });
    // Table entry 6 is multiplied by level 5's level-up factor, 0.25 x 2 + 1 = 1.5, and by level
    // 5's skill damage and critical factor. Looking up skill effects at level 6 would go beyond
    // the last level that has them.
    EXPECT_DOUBLE_EQ(Calculate::BallDamage(-1, SpecialSparkType::Ghost, true), 4.0 * 2763633600.0 * 1.5 * 2.0);
}

// Bonuses are added in seconds and not multiplied: the base of 14400 gains another 14400 from the
// boost, then 3600 and 7200, which makes 39600.
TEST_F(CalculateTest, OfflineDurationAddsTheBonusesInEffect) {
    EXPECT_EQ(Calculate::OfflineDurationSeconds(), 14400);
    Boosts.OfflineTimeProlonged = true;
    EXPECT_EQ(Calculate::OfflineDurationSeconds(), 28800);
    Upgrades.OfflineGainsDurationSeconds = 3600;
    Chapters.OfflineTimeSeconds = 7200;
    EXPECT_EQ(Calculate::OfflineDurationSeconds(), 28800 + 3600 + 7200);

    // The controllers are removed one at a time and put back in between, so each one missing on
    // its own must give -1. That value tells a missing controller apart from a duration of zero.
    Root.Use(Game::UpgradeController::Instance, nullptr);
    EXPECT_EQ(Calculate::OfflineDurationSeconds(), -1);
    Root.Use(Game::UpgradeController::Instance, &Upgrades);
    Root.Use(Game::ChapterController::Instance, nullptr);
    EXPECT_EQ(Calculate::OfflineDurationSeconds(), -1);
    Root.Use(Game::ChapterController::Instance, &Chapters);
    Root.Use(Game::BoostController::Instance, nullptr);
    EXPECT_EQ(Calculate::OfflineDurationSeconds(), -1);
}

// Offline rates use the lower spark speed, or the upper one times 5.5 / 3 while sparks are held at
// speed-up, each times the boost speed.
TEST_F(CalculateTest, OfflineRatesUseTheSpeedOfTheBoostState) {
    SetRun({2, 1}, 1);
    Upgrades.BallSpeedMin = 2.0f;
    Upgrades.BallSpeedMax = 6.0f;
    Boosts.BallSpeed = 1.5f;
    Upgrades.OfflineGainsPercentage = 0.5f;
    // Level 1 sparks move at twice the speed, which doubles their share of the damage and of the
    // hits.
    ChangeSkillEffects(1, [](auto& effects) {
        effects.BallSpeed = 2.0f;
        effects.SoulSparkEarnFactor = 1.25;
    });
    // Two level 0 sparks give 2 and the level 1 spark gives 40 x 2 = 80, in total 82.
    const double damageSum = 1.0 * 2 + 40.0 * 1 * 2.0;
    // Just the part of the earn factor above 1 counts as bonus, so 1.25 gives 0.25 and the sum is
    // 20. Level 0 keeps a factor of 1 and adds nothing.
    const double soulSum = 40.0 * 1 * 2.0 * 0.25;
    for (const bool speedup : {false, true}) {
        Boosts.AutoSpeedup = speedup;
        // Without speed-up this is 2 x 1.5 = 3, with it 6 x 5.5 / 3 x 1.5 = 16.5. The damage rate
        // is then 3 x 82 x 1.5 x 0.1 = 36.9 or 202.95.
        const double speed = (speedup ? 6.0 * 5.5 / 3.0 : 2.0) * 1.5;
        EXPECT_NEAR(Calculate::OfflineDamagePerSecond(), speed * damageSum * 1.5 * 0.1, 1e-9) << speedup;
        EXPECT_NEAR(Calculate::SoulSparkBonusDamagePerSecond(), speed * soulSum * 1.5 * 0.1, 1e-9) << speedup;
        // Hits are averaged over the three sparks, (2 + 2) / 3, and take neither the offline
        // percentage nor the 0.1 of the damage rates.
        EXPECT_NEAR(Calculate::OfflineHitsPerSecond(), speed * (2 + 1 * 2.0) / 3, 1e-5) << speedup;
    }
}

// The offline rates of a run where every factor differs from 1, to the last bit: the expected values were worked out
// by the formulas' written order of operations (single precision only where named), which rounding then keeps
// apart from any other order.
TEST_F(CalculateTest, OfflineRatesMatchTheWrittenOrderExactly) {
    struct Case {
        bool speedup;
        bool specialSparks;
        double damage;
        double soul;
        double money;
        double hits;
    };
    // Hexadecimal literals state every bit of a double, which decimal ones would hide. Special
    // sparks change damage and money but leave the soul spark bonus and the hits as they were.
    const Case cases[] = {
        {false, false, 0x1.1036733290244p+9, 0x1.792b88b812dbep+7, 0x1.1d0fa682919ecp+11, 0x1.32617d999999ap+1},
        {false, true, 0x1.e88adaffb4747p+14, 0x1.792b88b812dbep+7, 0x1.ff9a02d3a8b27p+16, 0x1.32617d999999ap+1},
        {true, false, 0x1.26e5a65610f33p+10, 0x1.9899d28cb7b6dp+8, 0x1.34d0f33472018p+12, 0x1.4be99cccccccdp+2},
        {true, true, 0x1.08a08af21914fp+16, 0x1.9899d28cb7b6dp+8, 0x1.151e15ce02eb1p+18, 0x1.4be99cccccccdp+2},
    };
    SetRun({3, 2}, 1);
    State().BallUpgrades[1] = 3;
    State().CollectedSoulballs = 12.0;
    // Inputs such as 1.1f have no exact binary form, so computing in double where the formula uses
    // float, or regrouping factors, changes the last bits and fails the exact comparisons below.
    Upgrades.BallSpeedMin = 1.1f;
    Upgrades.BallSpeedMax = 1.3f;
    Upgrades.OfflineGainsPercentage = 0.3f;
    Upgrades.BallDamage = 1.7;
    Upgrades.MoneyFactor = 1.7;
    Upgrades.MoneyEarnedBonus = 1.1;
    Boosts.BallSpeed = 1.7f;
    Boosts.BallDamage = 3.0;
    Boosts.MoneyFactor = 2.0;
    ChangeSkillEffects(0, [](auto& effects) {
        effects.BallSpeed = 1.2f;
        effects.SoulSparkEarnFactor = 1.15;
    });
    ChangeSkillEffects(1, [](auto& effects) {
        effects.BallSpeed = 1.4f;
        effects.SoulSparkEarnFactor = 1.35;
        effects.MoneyFactor = 1.3;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.speedup ? "speed-up" : "no speed-up") + (c.specialSparks ? ", special" : ""));
        Boosts.AutoSpeedup = c.speedup;
        // The field keeps its sparks between passes, so those of the previous case have to go
        // first.
        Field.SpecialSparks.clear();
        if (c.specialSparks) {
            Field.SpecialSparks = {SpecialSparkType::Ghost, SpecialSparkType::Drill, SpecialSparkType::Spawner};
        }
        // The money rate takes the damage rate as its argument, so this result is kept and passed
        // on below.
        const double damage = Calculate::OfflineDamagePerSecond();
        EXPECT_EQ(damage, c.damage);
        EXPECT_EQ(Calculate::SoulSparkBonusDamagePerSecond(), c.soul);
        EXPECT_EQ(Calculate::OfflineMoneyPerSecond(damage), c.money);
        EXPECT_EQ(Calculate::OfflineHitsPerSecond(), c.hits);
    }
}

TEST_F(CalculateTest, OfflineDamageCountsTheSpecialSparksOnTheField) {
    SetRun({1, 1}, 1);
    State().BallUpgrades[1] = 4;
    // Four level-ups double level 1, which gives 1 + 80 = 81 for the normal sparks and 80 for the
    // highest level.
    const double sparks = 1.0 + 40.0 * 2.0;
    const double highest = 40.0 * 2.0;
    // Extra is what one special spark adds before the common 0.1. For a ghost that is 1560 x 2 =
    // 3120, so the rate becomes (81 + 3120) x 0.1 = 320.1.
    const struct {
        SpecialSparkType Type;
        double Extra;
    } cases[] = {
        {SpecialSparkType::Ghost, 1560.0 * 2.0},
        {SpecialSparkType::Drill, 7 * highest * 6.666666507720947 / 1.23},
        {SpecialSparkType::Spawner, 7 * highest * 12.5 / 2.303},
    };
    EXPECT_DOUBLE_EQ(Calculate::OfflineDamagePerSecond(), sparks * 0.1);
    for (const auto& c : cases) {
        // The assignment replaces the list, so every case measures one special spark alone.
        Field.SpecialSparks = {c.Type};
        EXPECT_DOUBLE_EQ(Calculate::OfflineDamagePerSecond(), (sparks + c.Extra) * 0.1) << static_cast<int>(c.Type);
    }
    // Without a field the special sparks drop out, but the sparks of the run still count; the rate
    // does not fall to zero.
    Root.Use(Game::FieldPort::Instance, nullptr);
    EXPECT_DOUBLE_EQ(Calculate::OfflineDamagePerSecond(), sparks * 0.1);
}

TEST_F(CalculateTest, OfflineMoneyAveragesTheSparksMoneyFactors) {
    SetRun({3, 1}, 1);
    ChangeSkillEffects(1, [](auto& effects) { effects.MoneyFactor = 5.0; });
    Upgrades.MoneyFactor = 2.0;
    Upgrades.MoneyEarnedBonus = 1.5;
    Boosts.MoneyFactor = 4.0;
    RemoteEvents.MoneyEarnedFactor = 3.0;
    // The average is weighted by the number of sparks: three at factor 1 and one at 5 give 2. The
    // whole product is then 3 x 2 x 2 x 4 x 10 x 1.5 = 720.
    const double average = (3 * 1.0 + 1 * 5.0) / 4;
    EXPECT_DOUBLE_EQ(Calculate::OfflineMoneyPerSecond(10.0), 3.0 * average * 2.0 * 4.0 * 10.0 * 1.5);

    // A run without sparks earns nothing instead of dividing by zero.
    SetRun({0}, 0);
    // A division of zero by zero would give NaN, which compares unequal to 0 and would fail here.
    EXPECT_EQ(Calculate::OfflineMoneyPerSecond(10.0), 0.0);
    EXPECT_EQ(Calculate::OfflineHitsPerSecond(), 0.0);
}

// The damage for n soul sparks inverts floor((damage / 1e6)^0.21); just past it the run holds n soul
// sparks, just before it n - 1.
TEST_F(CalculateTest, RequiredDamageForSoulSparksMeetsTheSoulSparkCount) {
    EXPECT_NEAR(Calculate::GetRequiredDamageForSoulballs(1), 1e6, 1e-3);
    // The second soul spark needs about 27.1 million damage, since 2 to the power 1 / 0.21 is
    // about 27.1.
    EXPECT_NEAR(Calculate::GetRequiredDamageForSoulballs(2) / 1e6, std::pow(2.0, 1 / 0.21), 1e-9);
    for (const double n : {1.0, 2.0, 10.0, 123.0, 10000.0, 2e6}) {
        const double required = Calculate::GetRequiredDamageForSoulballs(n);
        // The threshold itself is avoided, because rounding in the two power functions could put
        // the floor on either side. A relative step of 1e-9 is small, yet at two million sparks it
        // still moves the unrounded count by about 0.0004, well above rounding error.
        State().TotalDamageDealt = required * (1 + 1e-9);
        EXPECT_EQ(State().Soulballs(), n) << n;
        State().TotalDamageDealt = required * (1 - 1e-9);
        EXPECT_EQ(State().Soulballs(), n - 1) << n;
    }
    EXPECT_EQ(Calculate::GetRequiredDamageForSoulballs(0), 0.0);
}

TEST_F(CalculateTest, UpgradeCostAppliesRemoteAndChapterFactorsUpToTheCap) {
    RemoteEvents.UpgradeCostsFactor = 0.5;
    Chapters.UpgradesCostFactor = 0.1;
    // Both factors multiply the cost: 3000 x 0.5 x 0.1 = 150.
    EXPECT_DOUBLE_EQ(Calculate::UpgradeCost(3000.0), 150.0);
    RemoteEvents.UpgradeCostsFactor = 1e10;
    Chapters.UpgradesCostFactor = 1.0;
    // The product 1e310 is beyond the range of a double and becomes infinity, so the cap must also
    // catch an infinite value; the next check passes one in directly.
    EXPECT_EQ(Calculate::UpgradeCost(1e300), 1e308);
    EXPECT_EQ(Calculate::UpgradeCost(INFINITY), 1e308);
}

TEST_F(CalculateTest, SuddenDeathTimingsShortenWithUpgrades) {
    EXPECT_EQ(Calculate::SuddenDeathStartDelay(), 15.0f);
    EXPECT_EQ(Calculate::SuddenDeathTargetingInterval(), 0.5f);
    // Upgrades hold negative seconds that are added to the base: 15 - 4 = 11 and 0.5 - 0.25 =
    // 0.25. These values are exact in binary, so plain equality works.
    Upgrades.SuddenDeathDelay = -4.0f;
    Upgrades.SuddenDeathTargetInterval = -0.25f;
    EXPECT_EQ(Calculate::SuddenDeathStartDelay(), 11.0f);
    EXPECT_EQ(Calculate::SuddenDeathTargetingInterval(), 0.25f);
}

// Inputs come first, then the results. NumActions is three times the unpaid actions, at most
// 10000. Reward is that number times the level's percentage, rounded, plus Bonus, which is not
// multiplied.
struct SafeCase {
    int Level;
    int64_t UnpaidActions;
    int Bonus;
    int NumActions;
    int Reward;
    int SafeBonus;
    int SizeBonus;
    int MaxSize;
};

TEST_F(CalculateTest, SafeHoldsAndPaysByItsLevel) {
    // In the last row 3000 actions count as 9000, which pays 9000 x 1.05 = 9450 plus the bonus of
    // 150, or 9600. The size is 10000 + 500 + 150 = 10650. Level 0 behaves like level 1, and for
    // very few actions the percentage is lost in rounding: 3 x 1.05 = 3.15 pays 3.
    const SafeCase cases[] = {
        {1, 5000, 0, 10000, 10500, 500, 500, 10500},
        {0, 5000, 0, 10000, 10500, 500, 500, 10500},
        {3, 5000, 0, 10000, 14000, 4000, 4000, 14000},
        {4, 5000, 0, 10000, 15000, 5000, 5000, 15000},
        {2, 5000, 0, 10000, 12500, 2500, 2500, 12500},
        {1, 1, 0, 3, 3, 0, 500, 10500},
        {1, 2, 0, 6, 6, 0, 500, 10500},
        // 1.25 x 18 = 22.5 rounds to the even 22.
        {2, 6, 0, 18, 22, 4, 2500, 12500},
        {1, 0, 80, 0, 80, 0, 500, 10580},
        {1, 3000, 150, 9000, 9600, 450, 500, 10650},
    };
    for (const SafeCase& c : cases) {
        Game::Persistence::MetaState meta;
        meta.CurrentSafeLevel = c.Level;
        // Both counters start at 100, so a formula that used the total instead of the difference
        // to the paid-out actions would fail.
        meta.PlayerActions = 100 + c.UnpaidActions;
        meta.PlayerActionsPayedOut = 100;
        meta.PlayerActionsBonus = c.Bonus;
        EXPECT_EQ(Calculate::CurrentSafeNumActions(meta), c.NumActions) << c.Level << "/" << c.UnpaidActions;
        EXPECT_EQ(Calculate::CurrentSafeReward(meta), c.Reward) << c.Level << "/" << c.UnpaidActions;
        EXPECT_EQ(Calculate::CurrentSafeBonus(meta), c.SafeBonus) << c.Level << "/" << c.UnpaidActions;
        EXPECT_EQ(Calculate::CurrentSafeSizeBonus(meta), c.SizeBonus) << c.Level;
        EXPECT_EQ(Calculate::MaxSafeSizeForCurrentLevel(meta), c.MaxSize) << c.Level;
        // The base size depends on neither the level nor the bonus actions.
        EXPECT_EQ(Calculate::BaseMaxSafeSize(meta), 10000);
    }
    EXPECT_EQ(Calculate::SafeBonusPrismsPercentageByLevel(1), 1.05f);
    EXPECT_EQ(Calculate::SafeBonusPrismsPercentageByLevel(2), 1.25f);
    EXPECT_NEAR(Calculate::SafeBonusPrismsPercentageByLevel(3), 1.4f, 1e-6f);
}

// Level 1 gives five days, 5 x 86400 = 432000 seconds, and level 2 gives six, 518400.
TEST_F(CalculateTest, AdsFreeDurationGrowsADayPerBundleLevel) {
    Game::Persistence::MetaState meta;
    meta.CurrentAdsFreeBoostsLevel = 1;
    EXPECT_EQ(Calculate::CurrentAdsFreeBoostDuration(meta, Game::RewardType::AdsFreeBoosts5d), 432000);
    meta.CurrentAdsFreeBoostsLevel = 2;
    EXPECT_EQ(Calculate::CurrentAdsFreeBoostDuration(meta, Game::RewardType::AdsFreeBoosts5d), 518400);
    // A reward of another type yields zero and a log entry rather than an exception.
    EXPECT_EQ(Calculate::CurrentAdsFreeBoostDuration(meta, Game::RewardType::Premium), 0);
    EXPECT_TRUE(Logged("adsfreeboostduration not applicable for rewardType: Premium"));
}

TEST_F(CalculateTest, WithoutARunningGameTheRatesAreZero) {
    // Takes away the current run. The calls below use otherwise valid arguments, so zero comes
    // from the absent run and not from the input.
    Game::Run::Switch(nullptr);
    EXPECT_EQ(Calculate::BallDamage(0, SpecialSparkType::None, false), 0.0);
    EXPECT_EQ(Calculate::OfflineDamagePerSecond(), 0.0);
    EXPECT_EQ(Calculate::OfflineMoneyPerSecond(5.0), 0.0);
}

} // namespace
