/*
 * Feeds damage, offline gains and finished runs into the statistics and compares the run's
 * counters with the lifetime ones. A run keeps amounts as doubles and passes them on to the
 * lifetime record of the test environment, which stores whole numbers of unlimited size. The tests
 * therefore mostly watch the border between the two: dropped fractions, infinite amounts and
 * totals past 64 bits.
 */
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"

#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/OfflineGains.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Game::Persistence::Statistics::GameStatistics;
using Game::Persistence::Statistics::MetaStatistics;
using BigInt = MetaStatistics::BigInt;

class StatisticsTest : public ::testing::Test {
protected:
    // The same record that GameStatistics books into, so a test can feed a run and read the
    // lifetime effect here.
    MetaStatistics& Lifetime() { return *Env.Meta().MetaStatistics; }

    Fakes::GameTestEnvironment Env;
};

TEST_F(StatisticsTest, HitCountsTheDamageInTheRunAndItsWholePartForLife) {
    GameStatistics run(5);
    struct Case {
        double damage;
        double runTotal;
        BigInt lifetimeTotal;
    };
    // The fraction is dropped for each hit and not from the sum: 2.7 books 2 and 0.9 books 0, so
    // the lifetime total stays 2 while the run already holds 3.6.
    const Case cases[] = {
        {2.7, 2.7, 2},
        {0.9, 3.6, 2},
        {1e30, 1e30 + 3.6, BigInt(1e30) + 2},
        // An unbounded income can be infinite; the lifetime total must neither throw nor change.
        {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), BigInt(1e30) + 2},
    };
    // Counted separately from the amounts, because a hit of infinite damage still counts as a hit
    // in both records.
    uint64_t hits = 0;
    for (const Case& c : cases) {
        run.ProcessDamage(c.damage);
        ++hits;
        EXPECT_EQ(run.TotalDamageDealt, c.runTotal) << c.damage;
        EXPECT_EQ(Lifetime().TotalDamageDealt, c.lifetimeTotal) << c.damage;
        EXPECT_EQ(run.TotalNumBallCollisions, hits);
        EXPECT_EQ(Lifetime().TotalNumBallCollisions, hits);
    }
}

TEST_F(StatisticsTest, LifetimeTotalsStayExactBeyond64Bits) {
    // The largest unsigned 64-bit value. Adding the whole part of 3.9 gives 2^64 + 2, where a
    // 64-bit counter would wrap round to 2.
    const BigInt start = (BigInt(1) << 64) - 1;
    Lifetime().TotalDamageDealt = start;
    Lifetime().ProcessDamage(3.9);
    EXPECT_EQ(Lifetime().TotalDamageDealt, start + 3);
    EXPECT_EQ(Lifetime().TotalDamageDealt.str(), "18446744073709551618");
}

TEST_F(StatisticsTest, OfflineGainsAreBookedInTheRunAndForLife) {
    GameStatistics run(5);
    // Earlier income, so that total and offline money differ: 10 + 42.5 = 52.5 against 42.5. The
    // lifetime record gets 42, as the 10 was set directly and never booked.
    run.TotalMoneyEarned = 10.0;
    Game::OfflineGains gains;
    gains.NumHits = 1000.9;
    gains.Damage = 5000.5;
    gains.SoulSparkBonusDamage = 250.25;
    gains.Money = 42.5;
    gains.LevelsProgressed = 3;
    run.ProcessOfflineGains(gains);

    EXPECT_EQ(run.TotalNumBallCollisions, 1000u);
    EXPECT_EQ(run.OfflineNumBallCollisions, 1000u);
    // Both kinds of damage are added: 5000.5 + 250.25 = 5250.75, of which 5250 counts for life.
    EXPECT_EQ(run.TotalDamageDealt, 5250.75);
    EXPECT_EQ(run.OfflineDamageDealt, 5250.75);
    EXPECT_EQ(run.TotalMoneyEarned, 52.5);
    EXPECT_EQ(run.OfflineMoneyEarned, 42.5);
    EXPECT_EQ(run.OfflineLevelsProgressed, 3);
    EXPECT_EQ(Lifetime().TotalDamageDealt, 5250);
    EXPECT_EQ(Lifetime().TotalNumBallCollisions, 1000u);
    EXPECT_EQ(Lifetime().TotalMoneyEarned, 42);

    // Non-finite offline amounts never reach the big totals.
    Game::OfflineGains endless;
    // Infinity and NaN have no whole part to convert, so they have to be held back before the big
    // integers are touched.
    endless.Money = std::numeric_limits<double>::infinity();
    endless.Damage = std::nan("");
    endless.NumHits = std::numeric_limits<double>::infinity();
    EXPECT_NO_THROW(run.ProcessOfflineGains(endless));
    EXPECT_EQ(Lifetime().TotalMoneyEarned, 42);
    EXPECT_EQ(Lifetime().TotalDamageDealt, 5250);
}

TEST_F(StatisticsTest, FinishedRunsCountForLifeAndOnlyHomeRunsSetTheBest) {
    struct Case {
        const char* name;
        int maxLevelReached;
        bool isEvent;
        int64_t best;
    };
    // Levels cleared are one less than the level reached, so the total grows by 119, 399 and 159
    // to 677. The event's level 400 adds to it but leaves the best at 150.
    const Case cases[] = {
        {"ascension below the best", 120, false, 150},
        {"finished event above the best", 400, true, 150},
        {"ascension above the best", 160, false, 160},
    };
    int raised = 0;
    EventBus::OnMetaStatisticsChanged.Add(this, [&] { ++raised; });
    Lifetime().HighestLevelEverReached = 150;
    int64_t cleared = 0;
    int64_t restarts = 0;
    for (const Case& c : cases) {
        Game::GameState gs;
        gs.MaxLevelReached = c.maxLevelReached;
        if (c.isEvent) {
            // A set event id is what makes this run count as an event run.
            gs.EventId = "lotsa_0";
        }
        Lifetime().ProcessGameStatistics(gs, GameStatistics(0));
        cleared += c.maxLevelReached - 1;
        ++restarts;
        EXPECT_EQ(Lifetime().NumRestarts, restarts) << c.name;
        EXPECT_EQ(Lifetime().TotalLevelsCleared, cleared) << c.name;
        EXPECT_EQ(Lifetime().HighestLevelEverReached, c.best) << c.name;
    }
    EventBus::OnMetaStatisticsChanged.Remove(this);
    // One notice for each finished run; setting the best level directly raised none.
    EXPECT_EQ(raised, 3);
}

TEST_F(StatisticsTest, TextFormsListEveryCounterInOrder) {
    GameStatistics run(-1);
    run.TotalDamageDealt = 2.5;
    // Has to print as 0.1. Widened to double, the same value would show further digits.
    run.SpeedUpButtonHeldDownSeconds = 0.1f;
    EXPECT_EQ(run.ToString(),
              "LastRestartTimestamp: -1, TotalDamageDealt: 2.5, TotalMoneyEarned: 0, TotalPremiumEarned: 0, "
              "TotalNumBallCollisions: 0, OfflineDamageDealt: 0, OfflineMoneyEarned: 0, OfflineNumBallCollisions: 0, "
              "OfflineLevelsProgressed: 0, NumBallsPurchased: 0, NumBallLevelUps: 0, NumSkillsPicked: 0, "
              "NumUpgradesPurchased: 0, SpeedUpButtonHeldDownSeconds: 0.1, SpecialSparksStarted: 0, "
              "BoostsActivated: 0");

    // This count lives in the meta state and not in the statistics, yet the text form ends with
    // it.
    Env.Meta().PlayerActions = 321;
    MetaStatistics lifetime(7);
    lifetime.TotalDamageDealt = BigInt(1) << 70;
    const std::string text = lifetime.ToString();
    // Searching backwards from position 0 can match only at the start, so this tests how the text
    // begins.
    EXPECT_EQ(text.rfind("RegisterTimestamp: 7, TotalDamageDealt: 1180591620717411303424, ", 0), 0u) << text;
    EXPECT_NE(text.find(", NumEventStarts: 0, NumPlayerActions: 321"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - std::string("NumPlayerActions: 321").size()), "NumPlayerActions: 321");
}

} // namespace
