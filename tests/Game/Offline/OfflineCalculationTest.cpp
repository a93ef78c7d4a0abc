/*
 * Turns an absence into offline gains and checks the credited time, the boosts, the finished
 * levels and the gifts. A test sets up the run's state and rates, places the last activity with
 * SetAway, and calls Calculate, which gives null when nothing is earned. The calculation splits
 * the credited time where boosts end, reads the rates under a simulated clock, and then spends the
 * damage on the current level and those after it. Offline.Starts records the level start that
 * follows, so tests looping over cases clear it when they inspect it. Calculate also changes the
 * run itself by removing boosts, so loops that depend on boosts set them again for each case.
 */
#include "Game/Offline/OfflineFixture.h"

#include "Game/ActiveBoost.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Persistence/MetaState.h"
#include "Game/RewardModel.h"
#include "Library/NumericCasts.h"
#include "Model/LevelGeneration/LevelModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace {

using Game::BoostType;
using Game::OfflineGains;
using Expiration = Game::OfflineGains::BoostExpiration;
using Model::LevelGeneration::LevelModel;

constexpr int64_t Day = 86400;

class OfflineCalculationTest : public OfflineTests::OfflineFixture {};

// Used in failure messages only. Special values such as UsedUp are printed as their raw numbers.
std::string Describe(const std::vector<Expiration>& expirations) {
    std::string text;
    for (const Expiration& e : expirations) {
        text += std::string(Game::ToString(e.BoostType)) + ":" + std::to_string(e.HasBeenActiveForSeconds) + " ";
    }
    return text;
}

// ExpectedActive is read only when ExpectGains is true, so rows without a result leave it at 0.
struct AbsenceCase {
    const char* Name;
    int64_t LastActive;
    int64_t Now;
    // Upgrade and chapter seconds added to the cap.
    int UpgradeSeconds;
    int64_t ChapterSeconds;
    bool ExpectGains;
    int64_t ExpectedActive;
};

// The lower limit is inclusive: 29 s gives nothing and 30 s is credited in full. The base cap is
// 14400 s, and upgrade and chapter seconds are added to it, so the last row reaches 14400 + 3600 +
// 7200 = 25200 s.
TEST_F(OfflineCalculationTest, AbsencesAreCreditedFromThirtySecondsUpToTheCap) {
    const int64_t now = Now;
    const AbsenceCase cases[] = {
        {"never active", 0, now, 0, 0, false, 0},
        {"clock before the last activity", now + 5, now, 0, 0, false, 0},
        {"29 s", now - 29, now, 0, 0, false, 0},
        {"30 s", now - 30, now, 0, 0, true, 30},
        {"exactly the cap", now - 14400, now, 0, 0, true, 14400},
        {"one second over the cap", now - 14401, now, 0, 0, true, 14400},
        {"30 days", now - 30 * Day, now, 0, 0, true, 14400},
        {"30 days with upgrade and chapter seconds", now - 30 * Day, now, 3600, 7200, true, 14400 + 3600 + 7200},
    };
    for (const AbsenceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Offline.Starts.clear();
        State().LastActiveTimestamp = c.LastActive;
        Upgrades.OfflineGainsDurationSeconds = c.UpgradeSeconds;
        Chapters.OfflineTimeSeconds = c.ChapterSeconds;
        const auto gains = Offline.Calculate(State(), c.Now);
        if (!c.ExpectGains) {
            EXPECT_EQ(gains, nullptr);
            EXPECT_TRUE(Offline.Starts.empty()) << "no result leaves the field alone";
            continue;
        }
        ASSERT_NE(gains, nullptr);
        EXPECT_EQ(gains->ActiveAwaySeconds, c.ExpectedActive);
        // The total absence is reported uncapped, even where only part of it is credited.
        EXPECT_EQ(gains->TotalAwaySeconds, c.Now - c.LastActive);
        // Damage, money and hits cover only the credited seconds.
        const auto active = static_cast<double>(c.ExpectedActive);
        // With the fixture's rates each credited second yields 1 damage, 1 money and 1 hit, so all
        // three equal the credited seconds.
        EXPECT_DOUBLE_EQ(gains->Damage, active);
        EXPECT_DOUBLE_EQ(gains->Money, active);
        EXPECT_DOUBLE_EQ(gains->NumHits, active);
        EXPECT_DOUBLE_EQ(gains->SoulSparkBonusDamage, 0.0);
        EXPECT_EQ(Offline.Starts.size(), 1u);
    }
}

TEST_F(OfflineCalculationTest, SkillsSoulSparkFactorAddsBonusDamage) {
    // The effects are read, changed and written back, so the other skill effects keep their
    // values.
    Game::Skills::SkillEffects effects = SkillEffects.GetSkillEffects(0);
    effects.SoulSparkEarnFactor = 1.5f;
    SkillEffects.SetSkillEffects(0, effects);
    SetAway(100);
    const auto gains = Calculate();
    ASSERT_NE(gains, nullptr);
    EXPECT_DOUBLE_EQ(gains->Damage, 100.0);
    // Only the part of the factor above 1 counts as bonus: 100 x (1.5 - 1) = 50. It is reported
    // separately and not included in Damage.
    EXPECT_DOUBLE_EQ(gains->SoulSparkBonusDamage, 50.0);
}

struct ProlongationCase {
    const char* Name;
    int64_t Away;
    bool AdsFreeBundle;
    bool ExpectKept;
    int64_t ExpectedActive;
};

// The prolongation doubles the cap from 14400 to 28800 s. An absence of 14400 s fits without it,
// so the boost is kept. 20000 s needs it and uses it up, and 40000 s uses it up too but is still
// cut at 28800. A running ads-free bundle lets the absence use the longer cap without spending the
// boost.
TEST_F(OfflineCalculationTest, ProlongationIsKeptWhenTheAbsenceFitsWithoutItAndUsedUpOtherwise) {
    const ProlongationCase cases[] = {
        {"fits the unprolonged cap", 14400, false, true, 14400},
        {"needs the prolongation", 20000, false, false, 20000},
        {"longer than both caps", 40000, false, false, 28800},
        {"needs it, but the ads-free bundle runs", 20000, true, true, 20000},
    };
    for (const ProlongationCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A row that uses the prolongation up removes the boost from the state, so it has to be
        // put back before the next row.
        Boosts.OfflineTimeProlonged = true;
        State().ActiveBoosts = {{BoostType::ProlongOfflineTime, Game::ActiveBoost::NeverEnds}};
        Env.Meta().ActiveGlobalBoosts.clear();
        if (c.AdsFreeBundle) {
            Env.Meta().ActiveGlobalBoosts = {{BoostType::AdsFreeBoosts5d, Now + 3 * Day}};
        }
        SetAway(c.Away);
        const auto gains = Calculate();
        ASSERT_NE(gains, nullptr);
        EXPECT_EQ(gains->ActiveAwaySeconds, c.ExpectedActive);
        EXPECT_EQ(gains->HasKeptOfflineBoostProlongation, c.ExpectKept);
        EXPECT_EQ(gains->WasAdsFreeBundleActive, c.AdsFreeBundle);
        const Expiration usedUp{BoostType::ProlongOfflineTime, Expiration::UsedUp};
        // The used-up entry is expected at the front of the list. The emptiness check has to come
        // first, because front() on an empty vector is undefined.
        const bool listsUsedUp = !gains->ExpiredBoosts.empty() && gains->ExpiredBoosts.front() == usedUp;
        EXPECT_EQ(listsUsedUp, !c.ExpectKept) << Describe(gains->ExpiredBoosts);
        EXPECT_EQ(State().ActiveBoosts.empty(), !c.ExpectKept) << "the prolongation boost is removed when used up";
    }
}

TEST_F(OfflineCalculationTest, BoostsSplitTheAbsenceOneSecondAfterTheirEnds) {
    SetAway(10000);
    const int64_t last = Last();
    // Puts the server clock 100 s behind the device clock, so a reading that mixed up the two
    // clocks would show.
    Env.Meta().LastServerTimestampDiff = 100;
    State().ActiveBoosts = {
        {BoostType::DamageTimesTwo, last + 3000},
        {BoostType::MoneyTimesTwo, last + 20000},
        {BoostType::AutoCollect, last + 3000},
        // Ended just before the last activity, before the half-second expiry check caught it.
        {BoostType::SpeedUp, last - 1},
        // Ends with the absence: counted to the end, no piece of its own.
        {BoostType::ItemDamageTimesTen, Now},
        {BoostType::ProlongOfflineTime, Game::ActiveBoost::NeverEnds},
        {BoostType::ItemAutoSpeedup, Game::ActiveBoost::NeverEnds},
    };
    const auto gains = Calculate();
    ASSERT_NE(gains, nullptr);
    // A boost that outlasts the absence gets ActiveWholeTime instead of a number. One that ended
    // before the last activity gets 0, not -1. The endless prolongation is not listed at all,
    // because 10000 s fits the normal cap and does not use it up, while the other endless boost is
    // listed.
    const std::vector<Expiration> expected = {
        {BoostType::DamageTimesTwo, 3000},      {BoostType::MoneyTimesTwo, Expiration::ActiveWholeTime},
        {BoostType::AutoCollect, 3000},         {BoostType::SpeedUp, 0},
        {BoostType::ItemDamageTimesTen, 10000}, {BoostType::ItemAutoSpeedup, Expiration::ActiveWholeTime},
    };
    EXPECT_EQ(gains->ExpiredBoosts, expected) << Describe(gains->ExpiredBoosts);
    // One reading of the rates per piece, at its end. The boost that ended a second before the last activity and
    // the two ending together each give an empty piece.
    std::vector<int64_t> devices;
    for (const auto& reading : Sparks.Readings) {
        devices.push_back(reading.Device);
        EXPECT_EQ(reading.Server, reading.Device - 100) << "server time follows the simulated device time";
    }
    // A piece ends one second after a boost's end, when the boost no longer counts. The end at
    // last - 1 therefore gives a piece ending at last, and the two ends at last + 3000 give two
    // readings at last + 3001, the second for a piece of zero length. The boost ending at Now
    // would split at Now + 1, which lies outside the absence.
    EXPECT_EQ(devices, (std::vector<int64_t>{last, last + 3001, last + 3001, Now}));
    EXPECT_FALSE(Offline.IsCalculating());
    EXPECT_FALSE(Offline.Starts.front().ClockWasSimulated) << "the level starts on the real clock";
    EXPECT_EQ(Service::TimeController::Instance().GetTimestamp(), Now);
}

struct MultiplierCase {
    const char* Name;
    std::vector<Game::ActiveBoost> Boosts;
    double ExpectedDamage;
    double ExpectedMoney;
    // The boosts still running after the calculation.
    size_t ExpectedRemaining;
};

// A boost still counts during the second in which it ends, so an end after 3000 s gives 3001
// boosted seconds and 10000 - 3001 = 6999 plain ones. Damage boosts raise the money too, while a
// money boost leaves the damage at 10000. Hits are not affected by either.
TEST_F(OfflineCalculationTest, ABoostCountsUpToOneSecondPastItsEnd) {
    SetAway(10000);
    const int64_t last = Last();
    // In the last row both boosts multiply to 20 for 1001 s. Then the tenfold one runs alone from
    // second 1001 to 4001, which is 3000 s, and 5999 s remain without a boost: 20020 + 30000 +
    // 5999 = 56019. A boost ending exactly at Now is not expired yet, so it stays in the state.
    const MultiplierCase cases[] = {
        {"double damage ends after 3000 s",
         {{BoostType::DamageTimesTwo, last + 3000}},
         2 * 3001 + 6999,
         2 * 3001 + 6999,
         0},
        {"double damage outlasts the absence", {{BoostType::DamageTimesTwo, Now + 1}}, 20000, 20000, 1},
        {"double damage ends with the absence", {{BoostType::DamageTimesTwo, Now}}, 20000, 20000, 1},
        {"double money ends after 2000 s", {{BoostType::MoneyTimesTwo, last + 2000}}, 10000, 2 * 2001 + 7999, 0},
        {"two damage boosts end one after the other",
         {{BoostType::DamageTimesTwo, last + 1000}, {BoostType::ItemDamageTimesTen, last + 4000}},
         20 * 1001 + 10 * 3000 + 5999,
         20 * 1001 + 10 * 3000 + 5999,
         0},
    };
    for (const MultiplierCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Expired boosts were removed by the row before, so the list is replaced. The last
        // activity is set once, outside the loop, and has to stay where it is for all rows.
        State().ActiveBoosts = c.Boosts;
        const auto gains = Calculate();
        ASSERT_NE(gains, nullptr);
        EXPECT_DOUBLE_EQ(gains->Damage, c.ExpectedDamage);
        EXPECT_DOUBLE_EQ(gains->Money, c.ExpectedMoney);
        EXPECT_DOUBLE_EQ(gains->NumHits, 10000.0);
        EXPECT_EQ(State().ActiveBoosts.size(), c.ExpectedRemaining) << "expired at the simulated time";
    }
}

TEST_F(OfflineCalculationTest, BoostBreakpointsAndLevelEndsOverAMonthAndUnderTheAdPauseLimit) {
    // Level 3 has 18 hit points left; levels 4 to 7 have 30, 42, 54 and 76 (144 to finish level 6, 220 level 7).
    struct Case {
        const char* name;
        int64_t away;
        double damagePerSecond;
        int64_t boostEndAfterLast;
        double damage;
        int64_t active;
        int level;
        double offlineDamage;
        int64_t boostLine;
    };
    // The first row deals 0.02 x 3001 + 0.01 x 11399 = 174.01 damage. Levels 3 to 6 take 144 of
    // it, which leaves 30.01 on level 7. In the second row the boost covers all 14400 credited
    // seconds: 288 damage, of which 220 finish level 7 and 68 fall on level 8. The third row deals
    // 102 + 149 = 251 and leaves 31 on level 8.
    const Case cases[] = {
        {"30 days, double damage for the first 3000 s", 30 * Day, 0.01, 3000, 0.02 * 3001 + 0.01 * 11399, 14400, 7,
         0.02 * 3001 + 0.01 * 11399 - 144.0, 3000},
        // The boost ran out long before the return, but after the credited four hours.
        {"30 days, double damage beyond the cap", 30 * Day, 0.01, 20000, 0.02 * 14400, 14400, 8, 0.02 * 14400 - 220.0,
         Expiration::ActiveWholeTime},
        // Shorter than the 300 s an ad pause may last without offline progress; an app pause this long still pays.
        {"200 s, double damage for the first 50 s", 200, 1.0, 50, 2.0 * 51 + 149, 200, 8, 251.0 - 220.0, 50},
        {"200 s, a boost that ran out a second before", 200, 1.0, -1, 200.0, 200, 7, 200.0 - 144.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offline.Starts.clear();
        SetLevel(3, {{1, 10.0}, {2, 8.0}});
        SetDamagePerSecond(c.damagePerSecond);
        SetAway(c.away);
        State().ActiveBoosts = {{BoostType::DamageTimesTwo, Last() + c.boostEndAfterLast}};
        const auto gains = Calculate();
        ASSERT_NE(gains, nullptr);
        // Rates such as 0.01 have no exact binary form, so the sums are compared with a small
        // tolerance.
        EXPECT_NEAR(gains->Damage, c.damage, 1e-9);
        EXPECT_EQ(gains->ActiveAwaySeconds, c.active);
        EXPECT_EQ(gains->TotalAwaySeconds, c.away);
        EXPECT_EQ(gains->ExpiredBoosts, (std::vector<Expiration>{{BoostType::DamageTimesTwo, c.boostLine}}))
            << Describe(gains->ExpiredBoosts);
        ASSERT_EQ(Offline.Starts.size(), 1u);
        EXPECT_EQ(Offline.Starts.front().Level, c.level);
        EXPECT_NEAR(Offline.Starts.front().OfflineDamage, c.offlineDamage, 1e-9);
        EXPECT_EQ(gains->LevelsProgressed, c.level - 3);
    }
}

TEST_F(OfflineCalculationTest, TheClockIsRealAgainWhenARateThrows) {
    SetAway(1000);
    // A special-spark holder that fails while the rates are read inside the integration.
    struct ThrowingSparks : OfflineTests::ClockWatchingSparks {
        bool HasSpecialSpark(Game::SpecialSparkType type) const override {
            // Throws only while the calculation runs. Calls outside it get the normal answer, so
            // the exception surely comes from a point where the clock is simulated.
            if (Game::OfflineController::Instance->IsCalculating()) {
                throw std::runtime_error("broken rate");
            }
            return ClockWatchingSparks::HasSpecialSpark(type);
        }
    } throwing;
    Env.Install<Game::FieldPort>(Game::FieldPort::Instance, &throwing);
    EXPECT_THROW(Calculate(), std::runtime_error);
    // The exception must leave neither the calculating flag nor the simulated clock behind, since
    // code that runs later reads both.
    EXPECT_FALSE(Offline.IsCalculating());
    EXPECT_EQ(Service::TimeController::Instance().GetTimestamp(), Now);
}

struct EventCase {
    const char* Name;
    // The event's end on the server clock, relative to the run's last activity on the server clock.
    std::optional<int64_t> EndAfterLastActive;
    bool ExpectGains;
    int64_t ExpectedActive;
};

// The event's end has to be moved to the device clock before it cuts the absence. In the first row
// the server end is last - 100 + 2000, which is last + 2000 on the device. Used without the 100 s
// offset it would credit only 1900 s. An end at or before the last activity leaves no time to
// credit, so there is no result.
TEST_F(OfflineCalculationTest, EventRunsEarnOnlyUntilTheEventsEnd) {
    // The device clock runs 100 s ahead of the server; the event's end (its start, the configured duration and the
    // pause credit) is a server time.
    const int64_t deviceAhead = 100;
    const EventCase cases[] = {
        {"ends during the absence", 2000, true, 2000},       {"ends after the absence", 30000, true, 20000},
        {"ended exactly at the last activity", 0, false, 0}, {"had ended before the last activity", -500, false, 0},
        {"no configuration", std::nullopt, true, 20000},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Service::TimeController::ResetForTests();
        Env.Meta().LastServerTimestampDiff = deviceAhead;
        Boosts.OfflineTimeProlonged = true;
        State().ActiveBoosts = {{BoostType::ProlongOfflineTime, Game::ActiveBoost::NeverEnds}};
        // Longer than the unprolonged cap: a result uses the prolongation up.
        SetAway(20000);
        std::optional<int64_t> serverEnd;
        if (c.EndAfterLastActive.has_value()) {
            // Last() is a device time, so subtracting the lead turns it into a server time before
            // the row's offset is added.
            serverEnd = Last() - deviceAhead + *c.EndAfterLastActive;
        }
        MakeEventRun(serverEnd);
        const auto gains = Calculate();
        if (!c.ExpectGains) {
            EXPECT_EQ(gains, nullptr);
            // The boost may be removed only once it is certain that there is a result.
            EXPECT_EQ(State().ActiveBoosts.size(), 1u) << "the prolongation is not used up for nothing";
            continue;
        }
        ASSERT_NE(gains, nullptr);
        EXPECT_EQ(gains->ActiveAwaySeconds, c.ExpectedActive);
        EXPECT_EQ(gains->TotalAwaySeconds, 20000);
        EXPECT_DOUBLE_EQ(gains->Damage, static_cast<double>(c.ExpectedActive));
        // The prolongation is used up even in the row that credits just 2000 s: what counts is the
        // absence of 20000 s, not the part left after the event's cut.
        EXPECT_TRUE(State().ActiveBoosts.empty());
    }
}

TEST_F(OfflineCalculationTest, AnEventRunWithoutItsEventStateIsNotCutAndSaysSo) {
    // The run names an event, but no event state is set up for it. Without a known end the 5000 s
    // are credited in full, and the log tells that the state was missing.
    State().EventId = "gone_3";
    SetAway(5000);
    const auto gains = Calculate();
    ASSERT_NE(gains, nullptr);
    EXPECT_EQ(gains->ActiveAwaySeconds, 5000);
    EXPECT_TRUE(Env.Logged("without its event state"));
}

struct ChainCase {
    const char* Name;
    double Damage;
    int ExpectedLevel;
    double ExpectedOfflineDamage;
    bool ExpectedSwitched;
};

// A level is finished only by damage beyond its hit points. Exactly 18 leaves the run on level 3
// with 18 damage, and 48 = 18 + 30 stops on level 4 with 30. With 95 damage, 90 finish levels 3 to
// 5 and 5 remain for level 6.
TEST_F(OfflineCalculationTest, DamageFinishesLevelsAndStartsTheLevelItReached) {
    // Level 3 has 18 hit points left; levels 4, 5 and 6 have 30, 42 and 54.
    const ChainCase cases[] = {
        {"no damage", 0.0, 3, 0.0, false},
        {"part of the current level", 16.0, 3, 16.0, false},
        {"exactly the current level", 18.0, 3, 18.0, false},
        {"the current level and exactly the next", 48.0, 4, 30.0, false},
        {"the current level and two more, then part of the third", 18.0 + 30.0 + 42.0 + 5.0, 6, 5.0, true},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Offline.Starts.clear();
        SetLevel(3, {{1, 10.0}, {2, 8.0}});
        // 0.5 damage per second over 2 x Damage seconds (and 100 s without damage).
        SetDamagePerSecond(c.Damage > 0.0 ? 0.5 : 0.0);
        // Half a point per second makes even the smallest absence long enough to be credited: 16
        // damage takes 32 s, whereas at 1 per second it would take 16 s and fall below the 30 s
        // minimum. 0.5 is also exact in binary, so the damage hits the level limits exactly.
        SetAway(c.Damage > 0.0 ? static_cast<int64_t>(2.0 * c.Damage) : 100);
        const auto gains = Calculate();
        ASSERT_NE(gains, nullptr);
        EXPECT_DOUBLE_EQ(gains->Damage, c.Damage);
        ASSERT_EQ(Offline.Starts.size(), 1u);
        const auto& start = Offline.Starts.front();
        EXPECT_EQ(start.Level, c.ExpectedLevel);
        EXPECT_DOUBLE_EQ(start.OfflineDamage, c.ExpectedOfflineDamage);
        EXPECT_EQ(start.HasSwitchedLevels, c.ExpectedLevel != 3);
        EXPECT_EQ(gains->LevelsProgressed, c.ExpectedLevel - 3);
    }
}

TEST_F(OfflineCalculationTest, RunawayRatesAreHeldFiniteAndTheLevelChainEnds) {
    // Three ways to break the sums: a rate that is infinite already, one that overflows only when
    // multiplied (1e305 x 14400 is more than a double can hold), and one that is not a number.
    for (const double rate : {std::numeric_limits<double>::infinity(), 1e305, std::nan("")}) {
        SCOPED_TRACE(rate);
        Offline.Starts.clear();
        SetLevel(3, {{1, 10.0}, {2, 8.0}});
        SetDamagePerSecond(rate);
        SetAway(14400);
        const auto gains = Calculate();
        ASSERT_NE(gains, nullptr);
        EXPECT_TRUE(std::isfinite(gains->Damage));
        EXPECT_TRUE(std::isfinite(gains->Money));
        ASSERT_EQ(Offline.Starts.size(), 1u);
        EXPECT_TRUE(std::isfinite(Offline.Starts.front().OfflineDamage));
        EXPECT_GE(Offline.Starts.front().OfflineDamage, 0.0);
        // NaN counts as no progress at all. The huge rates do finish levels, more than 100 of
        // them, but the loop over the levels has to stop with a finite remainder.
        if (std::isnan(rate)) {
            EXPECT_EQ(gains->LevelsProgressed, 0);
        } else {
            EXPECT_GT(gains->LevelsProgressed, 100);
        }
    }
}

// A run on level 60 whose progress indicator is 2 (so the cadence allows a gift on every level more than 24 levels
// after the last gift, and the draw always passes), 1 hit point left on the current level.
class OfflineGiftTest : public OfflineCalculationTest {
protected:
    OfflineGiftTest() {
        // Gifts are possible from level 0.2 x 50 + 50 = 60 on.
        State().MaxLevelReached = 50;
        // Level 61 is then 31 levels past the last gift, more than the 24 the cadence asks for.
        State().LastGiftObstacleLevel = 30;
        SetLevel(60, {{1, 1.0}});
        SetDamagePerSecond(1.0);
        State().CurrentLevelState.TotalHitpoints = 500.0;
    }

    // Damage that finishes the current level and the next `levels` levels, and half of the one after.
    void SetAbsenceFinishing(int levels) {
        // For two levels this adds 1 for level 60, all of levels 61 and 62, and half of level 63.
        // The half keeps the total far from a level limit, so rounding in the rate cannot change
        // which level is reached.
        double damage = State().CurrentLevelState.CurrentHitpoints();
        for (int level = 61; level <= 60 + levels; ++level) {
            damage += LevelModel::GetTotalHitpoints(level);
        }
        damage += LevelModel::GetTotalHitpoints(61 + levels) / 2.0;
        // Stays below the cap of 14400 s, so the whole absence is credited and rate times seconds
        // gives back the full damage.
        const double seconds = 10000.0;
        SetDamagePerSecond(damage / seconds);
        // Keeps the progress indicator at 2 with the new rate.
        State().CurrentLevelState.TotalHitpoints = damage / seconds * 500.0;
        SetAway(static_cast<int64_t>(seconds));
    }

    static std::shared_ptr<Game::Reward> Make(Game::RewardType type, double value) {
        Game::RewardModel model;
        model.RewardType = type;
        model.NumValue = value;
        // A boost item names its boost in the string value, while the other types used here need
        // only the number.
        model.StringValue = type == Game::RewardType::BoostItem ? "ItemDamageTimesTwo" : "";
        return Game::Reward::FromRewardModel(model, false);
    }
};

TEST_F(OfflineGiftTest, LaterLevelsFinishedOfflineDrawTheirGifts) {
    SetAbsenceFinishing(2);
    const auto gains = Calculate();
    ASSERT_NE(gains, nullptr);
    // Two later levels plus the current one.
    EXPECT_EQ(gains->LevelsProgressed, 3);
    ASSERT_EQ(Offline.Starts.size(), 1u);
    EXPECT_EQ(Offline.Starts.front().Level, 63);
    EXPECT_EQ(Offline.Starts.front().GiftsFromLevelChain, 2u) << "levels 61 and 62, not the gift-less level 60";
    // Only the presence of gifts is checked here, since several gifts may be merged into fewer
    // rewards. The count is checked on the level start above, before merging.
    EXPECT_FALSE(gains->GiftRewards.empty());
}

TEST_F(OfflineGiftTest, TheCurrentLevelsStandingGiftIsPaidWhenTheLevelIsFinished) {
    // The current level was built with a gift; rebuilding it puts the gift on the same obstacle.
    State().LastGiftObstacleLevel = 60;
    // The look-up has to use the same seed sum, level and theme as the calculation, otherwise the
    // gift could sit on another obstacle. The seeds are added with wrapping, which keeps an
    // overflow defined.
    const LevelModel model = LevelModel::GetData(Library::WrappingAdd(State().MainSeed, State().SeedAddAscension), 60,
                                                 Game::Collectibles::LevelThemeController::Current().GetLevelTheme());
    int giftSite = -1;
    for (size_t i = 0; i < model.ObstacleModels.size(); ++i) {
        if (model.ObstacleModels[i].IsGift) {
            giftSite = static_cast<int>(i);
        }
    }
    // Rejects both -1, when no obstacle carries a gift, and 0, so the choice of a plain site below
    // works with a positive index.
    ASSERT_GT(giftSite, 0);
    // Any site other than the gift's will do: 1 normally, 2 if the gift is on 1.
    const int plainSite = giftSite == 1 ? 2 : 1;
    struct StandingCase {
        const char* Name;
        std::map<int, double> Sites;
        size_t ExpectedGifts;
    };
    // Sites maps an obstacle's index to its remaining hit points, and an obstacle missing from it
    // is already destroyed. Both rows have 3 hit points in total, so they differ only in whether
    // the gift still stands.
    const StandingCase cases[] = {
        {"gift still standing", {{plainSite, 1.0}, {giftSite, 2.0}}, 1},
        {"gift already destroyed", {{plainSite, 3.0}}, 0},
    };
    for (const StandingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Offline.Starts.clear();
        SetLevel(60, c.Sites);
        // Finishes level 60 only (level 61 takes far more), so later levels draw nothing.
        SetDamagePerSecond(0.01);
        // Keeps the progress indicator at 2, as total hit points stay 500 times the rate: 0.01 x
        // 500 = 5. The 1000 s deal 10 damage, enough for the 3 hit points left.
        State().CurrentLevelState.TotalHitpoints = 5.0;
        SetAway(1000);
        const auto gains = Calculate();
        ASSERT_NE(gains, nullptr);
        ASSERT_EQ(Offline.Starts.size(), 1u);
        EXPECT_EQ(Offline.Starts.front().Level, 61);
        EXPECT_EQ(Offline.Starts.front().GiftsFromLevelChain, c.ExpectedGifts);
        EXPECT_EQ(State().LastGiftObstacleLevel, 60) << "the look-up leaves the gift cadence alone";
    }
}

// Cash and premium are each summed into one reward and come first, in that order. The remaining
// rewards follow as the same objects in their original order: 3000.5 + 1000 = 4000.5 cash, 10 + 48
// = 58 premium, then the boost item and the tickets. A type without gifts adds no empty sum, and a
// single gift is passed through untouched.
TEST_F(OfflineGiftTest, SeveralGiftsMergeIntoOneCashSumOnePremiumSumAndTheRest) {
    using Game::RewardType;
    const auto boostItem = Make(RewardType::BoostItem, 1);
    const auto tickets = Make(RewardType::PremiumPerkTicket, 3);
    const auto single = Make(RewardType::Cash, 4000.0);
    struct MergeCase {
        const char* Name;
        std::vector<std::shared_ptr<Game::Reward>> Gifts;
        // Type and value of each merged reward; a null pointer names a reward that must stay the same object.
        std::vector<std::pair<RewardType, double>> Expected;
        std::vector<std::shared_ptr<Game::Reward>> Kept;
    };
    const MergeCase cases[] = {
        {"one gift stays as it is", {single}, {{RewardType::Cash, 4000.0}}, {single}},
        {"cash, premium and others",
         {Make(RewardType::Premium, 10), boostItem, Make(RewardType::Cash, 3000.5), Make(RewardType::Cash, 1000.0),
          tickets, Make(RewardType::Premium, 48)},
         {{RewardType::Cash, 4000.5},
          {RewardType::Premium, 58},
          {RewardType::BoostItem, 1},
          {RewardType::PremiumPerkTicket, 3}},
         {nullptr, nullptr, boostItem, tickets}},
        {"premium only", {Make(RewardType::Premium, 5), Make(RewardType::Premium, 7)}, {{RewardType::Premium, 12}}, {}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Supplies the gifts directly at the level start, so their types and values do not depend
        // on a draw.
        Offline.GiftsDestroyedByLevelStart = c.Gifts;
        SetAway(100);
        const auto gains = Calculate();
        ASSERT_NE(gains, nullptr);
        // Has to stop the test on a mismatch, because the loop below indexes GiftRewards by the
        // expected count.
        ASSERT_EQ(gains->GiftRewards.size(), c.Expected.size());
        for (size_t i = 0; i < c.Expected.size(); ++i) {
            SCOPED_TRACE(i);
            const Game::Reward& reward = *gains->GiftRewards[i];
            EXPECT_EQ(reward.RewardType, c.Expected[i].first);
            // Cash is stored as a double and keeps its fraction, here the .5 of 4000.5. The other
            // types are read as whole numbers.
            const double value =
                reward.RewardType == RewardType::Cash ? std::get<double>(reward.Value) : reward.NumValueAsInt();
            EXPECT_DOUBLE_EQ(value, c.Expected[i].second);
            // Kept may be shorter than Expected, as in the premium-only row. Entries past its end
            // are treated like null ones, and their identity is not checked.
            if (i < c.Kept.size() && c.Kept[i] != nullptr) {
                EXPECT_EQ(gains->GiftRewards[i], c.Kept[i]);
            }
        }
    }
}

} // namespace
