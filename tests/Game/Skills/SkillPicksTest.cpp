/*
 * Follows a skill pick from the level-up that earns it to the skill it leaves behind, and the
 * fragment collection that decides what can be offered. The fixture wires a model database, the
 * drops and the unlock controller into a fake environment and listens for new picks. Tests then
 * buy level-ups or fill in pending picks by hand, and compare the run's state, the premium balance
 * and the events. Picks are identified by merge level, threshold and seed, and the seed alone
 * makes an offer repeatable.
 */
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/BallModel.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/Skills/SkillCollection.h"
#include "Game/Skills/SkillDrops.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/Skills/SkillTestModels.h"
#include "Game/Skills/SkillTutorial.h"
#include "Game/Skills/SkillsUnlockController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Game::Skills::ActiveSkill;
using Game::Skills::AvailableSkillPick;
using Game::Skills::SkillRarity;
using Game::Skills::SkillType;

// A run with skills unlocked (unless a test locks them), the game's own pick controller following its level-ups,
// and every pick announcement recorded.
class SkillPicksTest : public testing::Test {
protected:
    SkillPicksTest() {
        env.Install(Game::Skills::SkillModelDatabase::Instance, &database);
        env.Install(Game::Skills::SkillDrops::Instance, &drops);
        env.Install(Game::Skills::SkillsUnlockController::Instance, &unlocks);
        // Comes after the three installs, so the controller starts with the models and drops in
        // place.
        unlocks.Initialize();
        env.State().HasUnlockedSkills = true;
        // The handler writes into this fixture, so it is registered under its address and taken
        // out in the destructor. Left in, the event would later call into a destroyed object.
        EventBus::OnNewSkillPickAvailable.Add(
            this, [this](int level, int threshold) { announced.emplace_back(level, threshold); });
    }
    ~SkillPicksTest() override { EventBus::OnNewSkillPickAvailable.Remove(this); }

    // Reduces the pending picks to merge level and threshold, the same shape as the announcements,
    // so both can be compared with one expected list.
    std::vector<std::pair<int, int>> Picks() {
        std::vector<std::pair<int, int>> picks;
        for (const AvailableSkillPick& pick : env.State().Skills.AvailableSkillPicks) {
            picks.emplace_back(pick.BallMergeLevel, pick.BallUpgradeLevel);
        }
        return picks;
    }
    // Buys all the levels in one purchase, which is how a single call can cross several
    // thresholds.
    void LevelUp(int level, int count) { env.State().LevelUpBall(Game::BallModel::Get(level), count); }

    Fakes::GameTestEnvironment env;
    // Installed by address, so a test may assign new models to this member and the game sees them
    // without a second install.
    Game::Skills::SkillModelDatabase database = SkillTests::EveryType();
    Game::Skills::SkillDrops drops;
    Game::Skills::SkillsUnlockController unlocks;
    std::vector<std::pair<int, int>> announced;
};

TEST_F(SkillPicksTest, LevelUpsEarnOnePickPerThresholdReached) {
    struct Case {
        const char* name;
        bool unlocked;
        std::vector<int> purchases;
        std::vector<std::pair<int, int>> picks;
    };
    // Each purchase list is bought in order on merge level 2. With 20 and then 140 the count goes
    // from 20 to 160 and passes 25, 50, 75, 100 and 150, giving five picks; 30, 10 and 5 end at 45
    // and pass just 25.
    const std::vector<Case> cases{
        {"24 level-ups: none yet", true, {24}, {}},
        {"25 level-ups: the first", true, {24, 1}, {{2, 25}}},
        {"20, then a jump to 160: five, in order", true, {20, 140}, {{2, 25}, {2, 50}, {2, 75}, {2, 100}, {2, 150}}},
        {"a threshold is earned once", true, {30, 10, 5}, {{2, 25}}},
        {"before the first ascension: none", false, {200}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one run, so picks, the upgrade count and the recorded announcements are
        // cleared before each.
        env.State().Skills.Reset();
        env.State().BallUpgrades[2] = 0;
        env.State().HasUnlockedSkills = c.unlocked;
        announced.clear();
        for (const int count : c.purchases) {
            LevelUp(2, count);
        }
        EXPECT_EQ(Picks(), c.picks);
        EXPECT_EQ(announced, c.picks);
    }
}

TEST_F(SkillPicksTest, APickIsSeededFromItsThresholdLevelAndTheRunsSeed) {
    // The second seed is close enough to the 32-bit limit that the sum has to wrap.
    for (const int32_t mainSeed : {1234, std::numeric_limits<int32_t>::max() - 20}) {
        SCOPED_TRACE(mainSeed);
        env.State().Skills.Reset();
        env.State().BallUpgrades[3] = 0;
        env.State().MainSeed = mainSeed;
        LevelUp(3, 25);
        ASSERT_EQ(env.State().Skills.AvailableSkillPicks.size(), 1u);
        // Added in 32 bits, wrapping past the largest seed.
        const auto expected = static_cast<int32_t>(25u + 3u + static_cast<uint32_t>(mainSeed) + 17u);
        EXPECT_EQ(env.State().Skills.AvailableSkillPicks[0].Seed, expected);
    }
}

TEST_F(SkillPicksTest, TheNextPickOfAMergeLevelIsItsLowestThreshold) {
    auto& skills = env.State().Skills;
    // The order is mixed on purpose: for level 1 the threshold 50 stands before 25, so returning
    // the first match would give seed 7 instead of 9.
    skills.AvailableSkillPicks = {{1, 50, 7}, {0, 25, 8}, {1, 25, 9}};
    ASSERT_NE(skills.GetNextAvailableSkillPick(1), nullptr);
    EXPECT_EQ(skills.GetNextAvailableSkillPick(1)->Seed, 9);
    // No pending pick is reported as null, so callers have to check before reading it.
    EXPECT_EQ(skills.GetNextAvailableSkillPick(2), nullptr);
    EXPECT_TRUE(skills.HasAvailablePick(0));
    EXPECT_FALSE(skills.HasAvailablePick(5));
}

TEST_F(SkillPicksTest, PickingStoresTheSkillOnceAndCountsIt) {
    auto& skills = env.State().Skills;
    skills.AvailableSkillPicks = {{1, 25, 7}, {1, 50, 8}};
    // A copy with equal values is enough to find the pending pick; it need not be the stored
    // object.
    const AvailableSkillPick pick{1, 25, 7};
    const ActiveSkill skill{SkillType::SpeedUp, SkillRarity::Rare};
    EXPECT_TRUE(skills.PickSkill(pick, skill));
    ASSERT_EQ(skills.ActiveSkills[1].size(), 1u);
    EXPECT_EQ(skills.ActiveSkills[1][0].SkillRarity, SkillRarity::Rare);
    // The pick for threshold 50 on the same merge level is left pending.
    EXPECT_EQ(skills.AvailableSkillPicks.size(), 1u);
    // One pick is counted twice over, for this run and across runs.
    EXPECT_EQ(env.State().GameStatistics->NumSkillsPicked, 1);
    EXPECT_EQ(env.Meta().MetaStatistics->NumSkillsPicked, 1);
    // The same pick again, or one of another run, is refused and changes nothing.
    EXPECT_FALSE(skills.PickSkill(pick, skill));
    EXPECT_FALSE(skills.PickSkill({1, 75, 9}, skill));
    EXPECT_EQ(skills.ActiveSkills[1].size(), 1u);
    EXPECT_EQ(env.State().GameStatistics->NumSkillsPicked, 1);
}

TEST_F(SkillPicksTest, RerollsCostOneMoreEachUpToTwentyAndMoveToTheNextSeed) {
    auto& skills = env.State().Skills;
    // The price is the number of rerolls so far plus one, capped at 20: after 19 rerolls it is 20,
    // and after 30 it still is.
    const std::vector<std::pair<int, int>> costs{{0, 1}, {5, 6}, {19, 20}, {30, 20}};
    for (const auto& [rerolls, cost] : costs) {
        skills.NumRerolls = rerolls;
        EXPECT_EQ(skills.GetNextRerollCosts(4), cost) << rerolls;
    }

    skills.NumRerolls = 2;
    skills.AvailableSkillPicks = {{4, 25, 100}};
    env.Meta().Premium = 10;
    // Draws straight from the drops, to have something to compare the collection's offer with.
    const auto offersAt = [this](int seed) { return drops.DrawSkillPick(2, seed, 4); };
    const std::vector<ActiveSkill> before = offersAt(100);
    ASSERT_TRUE(skills.Reroll({4, 25, 100}));
    // With two rerolls behind it, this one costs 3, so 10 becomes 7. The seed moves from 100 to
    // 101 and brings the new offer.
    EXPECT_EQ(env.Meta().Premium, 7);
    EXPECT_EQ(skills.NumRerolls, 3);
    EXPECT_EQ(skills.AvailableSkillPicks[0].Seed, 101);
    const std::vector<ActiveSkill> after =
        env.Meta().SkillCollection->GetSkillsToPickFrom(&skills.AvailableSkillPicks[0]);
    EXPECT_EQ(after[0].SkillType, offersAt(101)[0].SkillType);
    EXPECT_EQ(after[1].SkillType, offersAt(101)[1].SkillType);
    EXPECT_EQ(before[0].SkillType, offersAt(100)[0].SkillType) << "the same seed, the same offer";

    // Not enough premium: nothing is paid and the offer stays.
    env.Meta().Premium = 3;
    // The fourth reroll costs 4 and only 3 are there. The seed in the argument is the current 101,
    // so the refusal is due to the money.
    EXPECT_FALSE(skills.Reroll({4, 25, 101}));
    EXPECT_EQ(env.Meta().Premium, 3);
    EXPECT_EQ(skills.NumRerolls, 3);
    EXPECT_EQ(skills.AvailableSkillPicks[0].Seed, 101);
    // A pick that is not pending is not paid for.
    env.Meta().Premium = 50;
    EXPECT_FALSE(skills.Reroll({4, 50, 0}));
    EXPECT_EQ(env.Meta().Premium, 50);
}

TEST_F(SkillPicksTest, FragmentsFlagNewSkillsAndRaritiesReadyToUnlock) {
    auto& collection = *env.Meta().SkillCollection;
    // A new collection already holds four skills, so a skill outside them is needed to see the
    // "new" flag.
    EXPECT_EQ(collection.Items.size(), 4u);
    EXPECT_FALSE(collection.HasSkillType(SkillType::SpeedUp));
    std::vector<std::pair<bool, bool>> flags;
    // The handler refers to a local list and is removed again before the test ends.
    EventBus::OnSkillCollectionUpdated.Add(
        this, [&flags](SkillType, bool isNew, bool newRarity) { flags.emplace_back(isNew, newRarity); });
    collection.AddSkillFragments(SkillType::MoneyPerHitIncrease, 10); // 1 + 10 reach Uncommon
    collection.AddSkillFragments(SkillType::MoneyPerHitIncrease, 1);  // still not unlocked
    collection.AddSkillFragments(SkillType::SpeedUp, 2);
    collection.AddSkillFragments(SkillType::None, 5);
    EventBus::OnSkillCollectionUpdated.Remove(this);
    // The flag for a reachable rarity repeats with every addition until it is unlocked. SpeedUp is
    // new but has too few fragments, and None adds neither an event nor an item.
    EXPECT_EQ(flags, (std::vector<std::pair<bool, bool>>{{false, true}, {false, true}, {true, false}}));
    EXPECT_EQ(collection.Items.size(), 5u);
    EXPECT_TRUE(collection.HasAnyRarityUnlockable());

    EXPECT_TRUE(collection.UnlockNextRarity(SkillType::MoneyPerHitIncrease));
    EXPECT_EQ(collection.GetSkillCollectionItem(SkillType::MoneyPerHitIncrease)->UnlockedRarity, SkillRarity::Uncommon);
    EXPECT_FALSE(collection.UnlockNextRarity(SkillType::MoneyPerHitIncrease)) << "12 fragments reach Uncommon only";
    EXPECT_FALSE(collection.HasAnyRarityUnlockable());
}

// More fragments than a skill's highest rarity needs never unlock past it, nor flag it.
TEST_F(SkillPicksTest, NoRarityIsUnlockedPastTheSkillsHighest) {
    std::vector<Game::Skills::SkillModel> models{SkillTests::Model(SkillType::AutoCollectOnImpact)};
    models[0].MaxRarity = SkillRarity::Common;
    // 300 fragments would reach Legendary by count, but this model stops at Common.
    database = Game::Skills::SkillModelDatabase(models);
    auto& collection = *env.Meta().SkillCollection;
    bool flagged = false;
    EventBus::OnSkillCollectionUpdated.Add(this, [&flagged](SkillType, bool, bool newRarity) { flagged = newRarity; });
    collection.AddSkillFragments(SkillType::AutoCollectOnImpact, 300);
    EventBus::OnSkillCollectionUpdated.Remove(this);
    EXPECT_FALSE(flagged);
    EXPECT_FALSE(collection.UnlockNextRarity(SkillType::AutoCollectOnImpact));
    EXPECT_EQ(collection.GetSkillCollectionItem(SkillType::AutoCollectOnImpact)->UnlockedRarity, SkillRarity::Common);
}

TEST_F(SkillPicksTest, CollectionNewsLeadsToTheSkillsOnceTheFirstPickIsDone) {
    struct Case {
        const char* name;
        bool unlocked;
        bool firstPickDone;
        bool highlighted;
        SkillType newSkill;
    };
    // Every case adds a different skill, because the collection lives on through the loop and a
    // skill is new just once.
    const Case cases[] = {
        {"skills unlocked and first pick done", true, true, true, SkillType::CriticalChance},
        {"first pick not done", true, false, false, SkillType::CriticalDamage},
        {"skills locked", false, true, false, SkillType::SpeedUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.Ui.Calls.clear();
        env.State().HasUnlockedSkills = c.unlocked;
        env.State().FTUESteps = c.firstPickDone ? Game::Skills::SkillTutorial::FirstSkillPickStep : 0;
        // Ends the highlight of the case before, so that the next check cannot pass on an old one.
        unlocks.SetHighlightsSatisfied();
        env.Meta().SkillCollection->AddSkillFragments(c.newSkill, 1);
        // The collection itself is marked in all three cases; the conditions decide only whether
        // the path leading there is highlighted.
        EXPECT_TRUE(unlocks.IsHighlightingCollection());
        EXPECT_EQ(std::count(env.Ui.Calls.begin(), env.Ui.Calls.end(), "HighlightPathToSkills"), c.highlighted ? 1 : 0);
    }
    // More fragments of a known skill without a new rarity are no news.
    unlocks.SetHighlightsSatisfied();
    // CriticalChance came in with the first case and now has 2 fragments, far from the 10 for
    // Uncommon.
    env.Meta().SkillCollection->AddSkillFragments(SkillType::CriticalChance, 1);
    EXPECT_FALSE(unlocks.IsHighlightingCollection());
    // The last call is still the one from clearing the highlight, so the fragments set off nothing
    // after it.
    EXPECT_EQ(env.Ui.Calls.back(), "StopHighlightingPathToSkills");
}

} // namespace
