/*
 * Checks the state of a single run: its starting values, what a hit earns, merging and levelling
 * balls, ascending, changing level and stamping a save. Most tests take a fresh run from the test
 * environment, write the situation straight into its fields and call the method in question. Where
 * events matter, a recording hub is created only after that preparation, so its list holds just
 * what the call raised, in order. Totals are kept both in the run's own statistics and in the meta
 * state, and the tests compare the two because they count differently.
 */
#include "Game/GameState.h"
#include "Game/FieldPort.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"

#include "Fakes/GameTestEnvironment.h"
#include "Fakes/RecordingHub.h"
#include "Game/BallModel.h"
#include "Game/BoostController.h"
#include "Game/Calculate.h"
#include "Game/Money.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/UpgradeController.h"
#include "Model/LevelGeneration/LevelModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Fakes::GameTestEnvironment;
using Game::GameState;

TEST(GameStateTest, ConstructorMarksTheNeverValuesAndLeavesTheRestEmpty) {
    const GameState state;
    EXPECT_EQ(state.LastGhostSpark, -1);
    EXPECT_EQ(state.LastRandomAdOffer, -1);
    EXPECT_EQ(state.LastCalculatedOfflineDurationSeconds, -1);
    // Unlike its neighbours this one is 0 after construction; it becomes -1 only in the initial
    // state of a new run. The same goes for the level, which is 0 here and 1 there.
    EXPECT_EQ(state.LastRandomFind, 0);
    EXPECT_EQ(state.CurrentLevel, 0);
    EXPECT_TRUE(state.CurrentBalls.empty());
    EXPECT_EQ(state.GameStatistics, nullptr);
    EXPECT_FALSE(state.EventId.has_value());
}

TEST(GameStateTest, NewRunValues) {
    GameTestEnvironment env;
    const GameState& s = env.State();
    EXPECT_EQ(s.LegacyUserId.size(), 36u);
    // A random UUID in text form has 36 characters, and the one at index 14, just after the second
    // dash, is its version digit.
    EXPECT_EQ(s.LegacyUserId[14], '4');
    EXPECT_EQ(s.NumAscensions, 0);
    EXPECT_EQ(s.Money, 0.0);
    EXPECT_EQ(s.UncollectedMoney, 0.0);
    EXPECT_EQ(s.CurrentLevel, 1);
    // Stays behind CurrentLevel, which is already 1: a level that has merely been started does not
    // count as reached.
    EXPECT_EQ(s.MaxLevelReached, 0);
    EXPECT_TRUE(s.CurrentLevelState.Sites.empty());
    EXPECT_EQ(s.BallUpgrades, std::vector<int>(16, 0));
    EXPECT_EQ(s.CurrentBalls, (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.UnlockedMergeLevels, std::vector<int>{0});
    EXPECT_FALSE(s.MergeBalls.has_value());
    EXPECT_FALSE(s.Upgrades.has_value());
    EXPECT_TRUE(s.UpgradesV2.empty());
    EXPECT_TRUE(s.ActiveBoosts.empty());
    EXPECT_EQ(s.StartTimestamp, GameTestEnvironment::Now);
    EXPECT_EQ(s.MainSeed, static_cast<int32_t>(GameTestEnvironment::Now));
    EXPECT_EQ(s.SeedAddAscension, 0);
    EXPECT_EQ(s.LastActiveTimestamp, 0);
    EXPECT_EQ(s.LastRandomFind, -1);
    EXPECT_EQ(s.LastGhostSpark, -1);
    EXPECT_EQ(s.LastRandomAdOffer, -1);
    EXPECT_EQ(s.LastCalculatedOfflineDurationSeconds, -1);
    EXPECT_EQ(s.CurrentLevelThemeModel, "default");
    EXPECT_TRUE(s.UncollectedRewards.empty());
    EXPECT_FALSE(s.HasUnlockedSkills);
    ASSERT_NE(s.GameStatistics, nullptr);
    EXPECT_EQ(s.GameStatistics->LastRestartTimestamp, GameTestEnvironment::Now);
    EXPECT_EQ(s.ComfortLevelUpMode, Game::Comforts::ComfortLevelUpMode::Default);
    EXPECT_EQ(s.ComfortSkillPickMode, Game::Comforts::ComfortSkillPickMode::Default);
    EXPECT_FALSE(s.IsEvent());
}

TEST(GameStateTest, MainSeedWrapsTheLow32BitsOfTheStartTime) {
    GameTestEnvironment env;
    // The low 32 bits are 0x80000001. Read as a signed number that is -2147483647, one above the
    // smallest int32, so a start time beyond the range wraps instead of being clamped.
    env.Clock.SetDeviceUnixSeconds(0x1'8000'0001LL);
    const auto state = GameState::GetInitialGameState();
    EXPECT_EQ(state->MainSeed, std::numeric_limits<int32_t>::min() + 1);
}

// Credits of a hit under each way of collecting: which events come in which order, and where the money goes.
TEST(GameStateTest, DamageRoutesMoneyAndRaisesInOrder) {
    struct Case {
        const char* name;
        bool boostAutoCollect;
        bool skillAutoCollect;
        std::vector<std::string> events;
        double money;
        double uncollected;
    };
    // A hit of 4 at a money factor of 2 earns 8. Either way of auto-collecting is enough to send
    // it straight to Money; otherwise it waits as uncollected money and raises that event instead.
    const std::vector<Case> cases = {
        {"uncollected", false, false, {"UncollectedMoneyChanged(8)", "GameStateChanged"}, 0.0, 8.0},
        {"boost auto-collect", true, false, {"MoneyChanged(8,true)", "GameStateChanged"}, 8.0, 0.0},
        {"skill auto-collect", false, true, {"MoneyChanged(8,true)", "GameStateChanged"}, 8.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameTestEnvironment env;
        Game::BoostController boosts;
        boosts.AutoCollect = c.boostAutoCollect;
        boosts.MoneyFactor = 2.0;
        env.Install(Game::BoostController::Instance, &boosts);
        Game::Skills::SkillEffectController skills;
        Game::Skills::SkillEffects effects;
        effects.AutoCollectOnImpact = c.skillAutoCollect;
        effects.SoulSparkEarnFactor = 3.0;
        // The effects belong to merge level 2, the level of the ball that hits below. A hit by
        // another level would not get them.
        skills.SetSkillEffects(2, effects);
        env.Install(Game::Skills::SkillEffectController::Instance, &skills);
        GameState& s = env.State();
        s.CurrentLevelState.Sites[4] = Game::ObstacleState{10.0};

        Fakes::RecordingHub hub;
        s.Damage(4, 4.0, 2);

        EXPECT_EQ(hub.Events, c.events);
        EXPECT_EQ(s.Money, c.money);
        EXPECT_EQ(s.UncollectedMoney, c.uncollected);
        EXPECT_EQ(s.CurrentLevelState.Sites[4].Hitpoints, 6.0);
        // The run's damage, from which soul sparks are worked out, takes the earn factor: 4 * 3 =
        // 12. The statistics below count the plain 4, and the money is not touched by this factor.
        EXPECT_EQ(s.TotalDamageDealt, 12.0);
        // Money counts as earned when it reaches Money, so the uncollected case still shows 0
        // here. It is added on collecting, which keeps it from being counted twice.
        EXPECT_EQ(s.GameStatistics->TotalMoneyEarned, c.money);
        EXPECT_EQ(s.GameStatistics->TotalDamageDealt, 4.0);
        EXPECT_EQ(env.Meta().MetaStatistics->TotalMoneyEarned, static_cast<int>(c.money));
        EXPECT_EQ(env.Meta().MetaStatistics->TotalNumBallCollisions, 1u);
    }
}

// A hit can arrive for a site that has just been destroyed or is not part of the level. It must
// earn nothing and count nowhere, not even as a collision.
TEST(GameStateTest, DamageOnAMissingOrDeadSiteChangesAndRaisesNothing) {
    for (const bool siteExists : {false, true}) {
        SCOPED_TRACE(siteExists ? "dead site" : "missing site");
        GameTestEnvironment env;
        GameState& s = env.State();
        if (siteExists) {
            s.CurrentLevelState.Sites[1] = Game::ObstacleState{0.0};
        }
        Fakes::RecordingHub hub;
        s.Damage(1, 5.0, 0);
        EXPECT_TRUE(hub.Events.empty());
        EXPECT_EQ(s.UncollectedMoney, 0.0);
        EXPECT_EQ(s.TotalDamageDealt, 0.0);
        EXPECT_EQ(s.GameStatistics->TotalNumBallCollisions, 0u);
        // Only the dead site is logged; a missing one is passed over without this line.
        EXPECT_EQ(env.Logged("return early, no damage applied!"), siteExists);
        if (siteExists) {
            EXPECT_EQ(s.CurrentLevelState.Sites[1].Hitpoints, 0.0);
        }
    }
}

// An end-game hit whose income passes the double range: money stays at the cap and every total stays finite,
// so later hits still credit and announce.
TEST(GameStateTest, IncomeBeyondTheDoubleRangeIsClampedAndTotalsStayFinite) {
    for (const bool autoCollect : {true, false}) {
        SCOPED_TRACE(autoCollect ? "auto-collect" : "uncollected");
        GameTestEnvironment env;
        Game::BoostController boosts;
        boosts.AutoCollect = autoCollect;
        boosts.MoneyFactor = std::numeric_limits<double>::infinity();
        env.Install(Game::BoostController::Instance, &boosts);
        GameState& s = env.State();
        // More hitpoints than both hits together take away, 1.1e300, so the site is still alive
        // for the second hit and that one earns as well.
        s.CurrentLevelState.Sites[0] = Game::ObstacleState{1e301};

        s.Damage(0, 1e300, 0);
        s.Damage(0, 1e299, 0);
        // With auto-collect there is nothing left to collect, so this adds nothing to the totals.
        // Without it, this is the only credit, made after two hits have filled the uncollected
        // money to its cap.
        s.Collect(false);

        EXPECT_EQ(s.Money, Game::Money::MaxCredit);
        EXPECT_EQ(s.UncollectedMoney, 0.0);
        EXPECT_TRUE(std::isfinite(s.GameStatistics->TotalMoneyEarned));
        EXPECT_EQ(s.GameStatistics->TotalMoneyEarned, Game::Money::MaxCredit);
        // Each credit adds its clamped whole part: two hits, or the one collect.
        const Game::Persistence::Statistics::MetaStatistics::BigInt cap(1e308);
        // The meta total is a big integer and has no cap of its own: two credits make twice the
        // cap, a number no double can hold. The run's total, being a double, stays at the cap.
        EXPECT_EQ(env.Meta().MetaStatistics->TotalMoneyEarned, autoCollect ? cap * 2 : cap);
    }
}

TEST(GameStateTest, CollectMovesUncollectedMoneyAndRaisesMoneyThenUncollected) {
    for (const bool isAuto : {false, true}) {
        GameTestEnvironment env;
        GameState& s = env.State();
        s.Money = 5.0;
        // The fraction separates the two totals: the run's statistics add 7.9, the meta statistics
        // only the whole part, 7.
        s.UncollectedMoney = 7.9;
        Fakes::RecordingHub hub;
        s.Collect(isAuto);
        EXPECT_EQ(hub.Events,
                  (std::vector<std::string>{std::string("MoneyChanged(12.9,") + (isAuto ? "true" : "false") + ")",
                                            "UncollectedMoneyChanged(0)"}));
        EXPECT_DOUBLE_EQ(s.Money, 12.9);
        EXPECT_EQ(s.UncollectedMoney, 0.0);
        EXPECT_DOUBLE_EQ(s.GameStatistics->TotalMoneyEarned, 7.9);
        EXPECT_EQ(env.Meta().MetaStatistics->TotalMoneyEarned, 7);
    }
}

TEST(GameStateTest, MergeUnlocksOnceEmptiesTheLevelBelowUnlessBoughtAndRaisesInOrder) {
    for (const bool isPurchase : {false, true}) {
        SCOPED_TRACE(isPurchase ? "purchase" : "merge");
        GameTestEnvironment env;
        GameState& s = env.State();
        s.CurrentBalls = {1, 0, 10, 0, 0, 0};
        s.UnlockedMergeLevels = {0, 1, 2};
        // Asked before the merge as well, so that the 3 expected afterwards shows the merge moving
        // the highest level on, not just a first call working it out.
        EXPECT_EQ(s.GetHighestBallMergeLevel(), 2);
        Fakes::RecordingHub hub;

        s.Merge(3, isPurchase);
        // Adds a second ball at level 3 in both rounds. As a purchase it leaves level 2 alone, and
        // as the level is unlocked already it must not enter the list twice.
        s.Merge(3, true);

        // Only the real merge uses up the ten balls of level 2; a purchase leaves them. Level 0 is
        // not touched in either case, since just the level directly below is emptied.
        EXPECT_EQ(s.CurrentBalls, (std::vector<int>{1, 0, isPurchase ? 10 : 0, 2, 0, 0}));
        EXPECT_EQ(s.UnlockedMergeLevels, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(s.GetHighestBallMergeLevel(), 3);
        EXPECT_EQ(env.Meta().PlayerActions, 2);
        EXPECT_EQ(hub.Events, (std::vector<std::string>{"GameStateChanged", "PlayerActionsChanged", "GameStateChanged",
                                                        "PlayerActionsChanged"}));
    }
}

TEST(GameStateTest, MergeOutsideTheMergeLevelsIsRefused) {
    GameTestEnvironment env;
    GameState& s = env.State();
    Fakes::RecordingHub hub;
    s.Merge(6, false);
    s.Merge(-1, true);
    // Level 0 is within the range, which ends at 5, and has no level below it to empty. This call
    // therefore goes through and raises the count from 1 to 2.
    s.Merge(0, false);
    EXPECT_EQ(s.CurrentBalls, (std::vector<int>{2, 0, 0, 0, 0, 0}));
    // Both events belong to the one accepted merge; the two refused ones raise nothing.
    EXPECT_EQ(hub.Events.size(), 2u);
}

TEST(GameStateTest, LevelUpBallCountsAndRaisesActionsThenLevelThenState) {
    GameTestEnvironment env;
    GameState& s = env.State();
    Fakes::RecordingHub hub;
    s.LevelUpBall(Game::BallModel::Get(2), 5);
    s.LevelUpBall(Game::BallModel::Get(2), 3);
    EXPECT_EQ(s.GetBallUpgradeLevel(2), 8);
    // Counts the levels bought and not the calls: 5 + 3 = 8 from two calls. The statistics follow
    // the same rule.
    EXPECT_EQ(env.Meta().PlayerActions, 8);
    EXPECT_EQ(s.GameStatistics->NumBallLevelUps, 8);
    EXPECT_EQ(env.Meta().MetaStatistics->NumBallLevelUps, 8);
    // The second number in BallLevelChanged is the level reached, so the second call reports 8 and
    // not the 3 it added.
    EXPECT_EQ(hub.Events,
              (std::vector<std::string>{"PlayerActionsChanged", "BallLevelChanged(2,5)", "GameStateChanged",
                                        "PlayerActionsChanged", "BallLevelChanged(2,8)", "GameStateChanged"}));
}

TEST(GameStateTest, AscendResetsTheRunKeepsWhatLastsAndRaisesTheSevenEventsInOrder) {
    GameTestEnvironment env;
    GameState& s = env.State();
    s.CurrentLevel = 120;
    s.MaxLevelReached = 120;
    s.Money = 500.0;
    s.UncollectedMoney = 40.0;
    s.TotalDamageDealt = 2e6;
    s.CollectedSoulballs = 3.0;
    s.SoulballsBonus = 4.0;
    s.CurrentBalls = {3, 2, 1, 0, 0, 0};
    s.UnlockedMergeLevels = {0, 1, 2};
    s.BallUpgrades[1] = 30;
    s.UpgradesV2[Game::UpgradeType::BallDamage] = Game::UpgradeLevels({0, 1});
    s.ActiveBoosts.push_back(Game::ActiveBoost{Game::BoostType::DamageTimesTwo, 99});
    s.LastRandomFind = 77;
    s.LastGhostSpark = 88;
    s.LastGiftObstacleLevel = 110;
    s.IsAutoMerge = true;
    s.Skills.NumRerolls = 3;
    const auto cash = std::make_shared<Game::Reward>();
    auto boughtCash = std::make_shared<Game::Reward>();
    boughtCash->IsIapReward = true;
    auto theme = std::make_shared<Game::Reward>();
    theme->RewardType = Game::RewardType::LevelTheme;
    // One reward of each kind, and an empty entry. Bought rewards and level themes outlast the
    // ascension, while the plain reward and the null are removed.
    s.UncollectedRewards = {cash, nullptr, boughtCash, theme};
    // Has to be read before ascending: it is worked out from TotalDamageDealt, which Ascend sets
    // back to 0.
    const double soulballs = s.Soulballs();
    // Set above the level of this run, so the check for 150 below shows that the record is only
    // ever raised and not replaced by 120.
    env.Meta().MetaStatistics->HighestLevelEverReached = 150;

    Fakes::RecordingHub hub;
    s.Ascend();

    EXPECT_EQ(s.CurrentLevel, 1);
    // The level left behind is added to the seed offset, so the next run is generated from a
    // different seed than this one.
    EXPECT_EQ(s.SeedAddAscension, 120);
    EXPECT_EQ(s.NumAscensions, 1);
    EXPECT_EQ(s.MaxLevelReached, 120);
    EXPECT_GT(soulballs, 0.0);
    EXPECT_EQ(s.CollectedSoulballs, 3.0 + soulballs);
    EXPECT_EQ(s.SoulballsBonus, 4.0);
    EXPECT_EQ(s.TotalDamageDealt, 0.0);
    EXPECT_EQ(s.Money, 0.0);
    EXPECT_EQ(s.UncollectedMoney, 0.0);
    EXPECT_EQ(s.CurrentBalls, (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.UnlockedMergeLevels, std::vector<int>{0});
    EXPECT_EQ(s.GetHighestBallMergeLevel(), 0);
    EXPECT_EQ(s.BallUpgrades, std::vector<int>(16, 0));
    EXPECT_TRUE(s.UpgradesV2.empty());
    EXPECT_EQ(s.ActiveBoosts.size(), 1u);
    EXPECT_EQ(s.LastRandomFind, -1);
    // Kept at 88, while the last random find just above goes back to -1: not all of the timers
    // start over with the run.
    EXPECT_EQ(s.LastGhostSpark, 88);
    EXPECT_EQ(s.LastGiftObstacleLevel, 0);
    EXPECT_TRUE(s.IsAutoMerge);
    EXPECT_TRUE(s.HasUnlockedSkills);
    EXPECT_EQ(s.Skills.NumRerolls, 0);
    EXPECT_EQ(s.UncollectedRewards, (std::vector<std::shared_ptr<Game::Reward>>{boughtCash, theme}));
    EXPECT_EQ(s.GameStatistics->LastRestartTimestamp, GameTestEnvironment::Now);
    EXPECT_EQ(env.Meta().PlayerActions, 1);
    EXPECT_EQ(env.Meta().MetaStatistics->NumRestarts, 1);
    // Level 120 was being played but not finished, so 120 - 1 levels count as cleared.
    EXPECT_EQ(env.Meta().MetaStatistics->TotalLevelsCleared, 119);
    EXPECT_EQ(env.Meta().MetaStatistics->HighestLevelEverReached, 150);

    // Each fake keeps a list of its own, so these checks fix what is called on each one but not
    // the order between them.
    EXPECT_EQ(env.GameController.Calls, std::vector<std::string>{"Pause"});
    EXPECT_EQ(env.Field.Calls, std::vector<std::string>{"Ascend"});
    EXPECT_EQ(env.Ui.Calls, (std::vector<std::string>{"SetTabBalls", "ShowResetCeremony"}));
    EXPECT_EQ(env.Ui.ResetCeremonyAscensions, 1);
    EXPECT_EQ(env.Boosts.Calls, std::vector<std::string>{"UpdateBoostEffects"});
    // Ascended carries the level that was left, 120, although CurrentLevel is already 1 by then.
    // The player action counted by an ascension raises no PlayerActionsChanged, unlike that of a
    // merge.
    EXPECT_EQ(hub.Events, (std::vector<std::string>{"MetaStatisticsChanged", "GameStateChanged", "MoneyChanged(0,true)",
                                                    "UncollectedMoneyChanged(0)", "UncollectedRewardsChanged",
                                                    "UpgradesChanged()", "Ascended(120)", "BoostsChanged"}));
}

TEST(GameStateTest, AscendWithoutAFieldNeverLeavesTheMarkerLevel) {
    GameTestEnvironment env;
    // Takes the field away, so no other object can move the level on. Ascend has to arrive at
    // level 1 by itself.
    env.Install<Game::FieldPort>(Game::FieldPort::Instance, nullptr);
    env.State().CurrentLevel = 40;
    env.State().Ascend();
    EXPECT_EQ(env.State().CurrentLevel, 1);
    EXPECT_EQ(env.State().SeedAddAscension, 40);
}

TEST(GameStateTest, SoulBallProgressMeasuresWithinTheCurrentStep) {
    GameTestEnvironment env;
    GameState& s = env.State();
    // No soul spark yet: from 0 damage to the damage of one soul spark.
    const double one = Game::Calculate::GetRequiredDamageForSoulballs(1.0);
    s.TotalDamageDealt = one / 2.0;
    EXPECT_NEAR(s.SoulBallProgress(), 0.5f, 1e-6f);

    // 2,000,000 soul sparks: steps of 10,000 soul sparks.
    const double low = Game::Calculate::GetRequiredDamageForSoulballs(2'000'000.0);
    const double high = Game::Calculate::GetRequiredDamageForSoulballs(2'010'000.0);
    // A quarter of the way between the two thresholds, measured in damage. Progress is linear in
    // damage, so 0.25 is expected whatever the curve from damage to soul sparks looks like in
    // between.
    s.TotalDamageDealt = low + (high - low) / 4.0;
    EXPECT_GE(s.Soulballs(), 2'000'000.0);
    EXPECT_LT(s.Soulballs(), 2'010'000.0);
    EXPECT_NEAR(s.SoulBallProgress(), 0.25f, 1e-3f);
}

TEST(GameStateTest, SetLevelRebuildsTheSitesUnlessTheLevelIsUnchanged) {
    GameTestEnvironment env;
    GameState& s = env.State();
    Model::LevelGeneration::LevelModel level;
    level.TotalHitpoints = 30.0;
    level.ObstacleModels.resize(2);
    level.ObstacleModels[0].Hitpoints = 10.0;
    level.ObstacleModels[1].Hitpoints = 20.0;
    // A marker that neither level model contains. It survives as long as the sites are left alone
    // and vanishes when they are rebuilt.
    s.CurrentLevelState.Sites[7] = Game::ObstacleState{1.0};

    // The run is on level 1 already and nothing forces a rebuild, so damage done to a loaded level
    // is kept.
    s.SetLevel(1, level, false);
    EXPECT_EQ(s.CurrentLevelState.Sites.size(), 1u);

    Fakes::RecordingHub hub;
    s.SetLevel(2, level, false);
    EXPECT_EQ(s.CurrentLevel, 2);
    EXPECT_EQ(s.CurrentLevelState.TotalHitpoints, 30.0);
    // The sites are numbered by the position of their obstacle in the model: 0 and 1, with the
    // marker at 7 gone.
    ASSERT_EQ(s.CurrentLevelState.Sites.size(), 2u);
    EXPECT_EQ(s.CurrentLevelState.Sites.at(1).Hitpoints, 20.0);
    EXPECT_EQ(s.MaxLevelReached, 0);
    EXPECT_TRUE(hub.Events.empty());

    s.CurrentLevelState.Sites.at(1).Hitpoints = 5.0;
    // The last argument forces the rebuild although the level is the same, so the damaged site
    // goes from 5 back to its full 20.
    s.SetLevel(2, level, true);
    EXPECT_EQ(s.CurrentLevelState.Sites.at(1).Hitpoints, 20.0);
}

TEST(GameStateTest, SummedUpBallAmountCountsInLevelZeroUnits) {
    GameTestEnvironment env;
    GameState& s = env.State();
    s.CurrentBalls = {3, 2, 1, 0, 0, 0};
    s.UnlockedMergeLevels = {0, 1, 2};
    // A ball of one level is worth ten of the level below: 3 * 1 + 2 * 10 + 1 * 100 = 123.
    EXPECT_EQ(s.SummedUpBallAmount(), 123);
}

TEST(GameStateTest, BallCountOutsideTheListIsZero) {
    GameTestEnvironment env;
    // The list has six entries, so 6 is the first index past its end. Callers may ask for any
    // level without checking the range first.
    for (const int level : {-1, 6, 1000}) {
        EXPECT_EQ(env.State().GetBallCountWithMergeLevel(level), 0) << level;
    }
    EXPECT_EQ(env.State().GetBallCountWithMergeLevel(0), 1);
}

TEST(GameStateTest, PreSaveStampsUnlessTold) {
    GameTestEnvironment env;
    GameState& s = env.State();
    // With true the time of last activity stays as it was, but the offline duration is still
    // noted. Only the second call takes over the 555.
    s.PreSave(true, 555);
    EXPECT_EQ(s.LastActiveTimestamp, 0);
    EXPECT_EQ(s.LastCalculatedOfflineDurationSeconds, Game::Calculate::OfflineDurationSeconds());
    s.PreSave(false, 555);
    EXPECT_EQ(s.LastActiveTimestamp, 555);
}

} // namespace
