/*
 * Checks how skill drops are drawn: which weights the tables hold, which offers a pick may
 * contain, and which skill a loot drop yields. A test supplies skill models and an owned
 * collection, the fixture installs them and rebuilds the tables, and the draws then run from
 * explicit seeds. The tables are derived data, so a change to models or collection counts only
 * after RebuildTables. Limits that depend on the merge level are applied while drawing, by
 * redrawing, so one set of tables serves several levels.
 */
#include "Game/Skills/SkillDrops.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Skills/SkillCollection.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/Skills/SkillTestModels.h"
#include "Platform/Random/SeededRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using Game::Skills::ActiveSkill;
using Game::Skills::SkillCollectionItem;
using Game::Skills::SkillDrops;
using Game::Skills::SkillModel;
using Game::Skills::SkillModelDatabase;
using Game::Skills::SkillRarity;
using Game::Skills::SkillType;

// Copies a table into plain pairs in the table's own order, so a comparison checks the order of
// the entries as well as their weights.
template <class T> std::vector<std::pair<T, int>> EntriesOf(const Library::WeightedRandomTable<T>& table) {
    std::vector<std::pair<T, int>> entries;
    for (const auto& entry : table.Entries()) {
        entries.emplace_back(entry.Value, entry.Weight);
    }
    return entries;
}

// A run and account whose collection and skill models a test sets; the drops are the test's own.
class SkillDropsTest : public testing::Test {
protected:
    // RebuildTables has to come last because it reads both the models and the collection. It may
    // be called repeatedly within a test: the database is assigned in place, so the installed
    // address stays valid.
    void Use(std::vector<SkillModel> models, std::vector<SkillCollectionItem> items) {
        database = SkillModelDatabase(std::move(models));
        env.Install(SkillModelDatabase::Instance, &database);
        env.Install(SkillDrops::Instance, &drops);
        env.Meta().SkillCollection->Items = std::move(items);
        drops.RebuildTables();
    }
    // Every pick in these tests asks for two offers; the seed and the merge level are what vary.
    std::vector<ActiveSkill> Draw(int seed, int level) { return drops.DrawSkillPick(2, seed, level); }

    // Declared first, so the environment is built before the database and drops that get installed
    // into it and is destroyed after them.
    Fakes::GameTestEnvironment env;
    SkillModelDatabase database;
    SkillDrops drops;
};

using SkillTests::Model;

TEST_F(SkillDropsTest, TablesAreRebuiltFromTheCollectionWithRarityFactors) {
    struct Case {
        const char* name;
        std::vector<SkillCollectionItem> items;
        std::vector<std::pair<SkillRarity, int>> rarities;
        std::vector<std::pair<SkillType, int>> commonSkills;
        std::vector<std::pair<SkillType, int>> rareSkills;
    };
    // An item adds its model's weight to its own rarity and to each lower one, multiplied by 9 for
    // Common, 5 for Uncommon and 3 for Rare. Four commons of weight 1 give 4 * 9 = 36. The rare of
    // weight 2 adds 18 to the 9 already under Common, making 27, plus 6 for Rare and 10 for
    // Uncommon. Rare stands before Uncommon because the item's own rarity gets its weight first.
    // The weight comes from the model, not from the item's 60.
    const std::vector<Case> cases{
        {"four commons of weight 1",
         {{SkillType::DamageIncrease, SkillRarity::Common, 1},
          {SkillType::SpeedUp, SkillRarity::Common, 1},
          {SkillType::CriticalChance, SkillRarity::Common, 1},
          {SkillType::CriticalDamage, SkillRarity::Common, 1}},
         {{SkillRarity::Common, 36}},
         {{SkillType::DamageIncrease, 1},
          {SkillType::SpeedUp, 1},
          {SkillType::CriticalChance, 1},
          {SkillType::CriticalDamage, 1}},
         {}},
        {"a rare of weight 2 after a common: rarities in the order they first get weight",
         {{SkillType::DamageIncrease, SkillRarity::Common, 1}, {SkillType::MoneyPerHitIncrease, SkillRarity::Rare, 60}},
         {{SkillRarity::Common, 9 + 2 * 9}, {SkillRarity::Rare, 2 * 3}, {SkillRarity::Uncommon, 2 * 5}},
         {{SkillType::DamageIncrease, 1}, {SkillType::MoneyPerHitIncrease, 2}},
         {{SkillType::MoneyPerHitIncrease, 2}}},
        {"items without a model draw nothing",
         {{SkillType::None, SkillRarity::Common, 3},
          {SkillType::SoulSparkEarnIncrease, SkillRarity::Common, 1},
          {SkillType::SpeedUp, SkillRarity::Common, 1}},
         {{SkillRarity::Common, 9}},
         {{SkillType::SpeedUp, 1}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use({Model(SkillType::DamageIncrease), Model(SkillType::MoneyPerHitIncrease, 2), Model(SkillType::SpeedUp),
             Model(SkillType::CriticalChance), Model(SkillType::CriticalDamage)},
            c.items);
        EXPECT_EQ(EntriesOf(drops.RarityTable()), c.rarities);
        EXPECT_EQ(EntriesOf(drops.SkillTable(SkillRarity::Common)), c.commonSkills);
        // For the rows without rare skills, the exact comparison of the rarity table has already
        // shown that Rare has no entry.
        if (!c.rareSkills.empty()) {
            EXPECT_EQ(EntriesOf(drops.SkillTable(SkillRarity::Rare)), c.rareSkills);
        }
    }
}

TEST_F(SkillDropsTest, TheLootTableHoldsEveryDroppingSkillShortOfItsMaximum) {
    // The second argument of Model is the weight in the pick tables and the third the weight in
    // the loot table, which is why 3 and 2 are expected below. This skill is owned at Common, its
    // highest rarity, and so drops out.
    SkillModel capped = Model(SkillType::LookForTargetOnKill, 1, 4);
    capped.MaxRarity = SkillRarity::Common;
    SkillModel noLoot = Model(SkillType::SpeedUp, 1, 9);
    noLoot.IsEnabledForLootDrops = false;
    Use({Model(SkillType::DamageIncrease, 1, 3), capped, noLoot, Model(SkillType::CriticalChance, 1, 2)},
        {{SkillType::LookForTargetOnKill, SkillRarity::Common, 1},
         {SkillType::DamageIncrease, SkillRarity::Common, 5}});
    // The loot table goes by the models and not by the collection: CriticalChance is listed though
    // it is not owned, and DamageIncrease stays because Common is not its maximum.
    EXPECT_EQ(EntriesOf(drops.LootTable()),
              (std::vector<std::pair<SkillType, int>>{{SkillType::DamageIncrease, 3}, {SkillType::CriticalChance, 2}}));
}

// The offers of a pick come from its seed alone: the same seed always gives the same offer, and each offer
// passes the checks unless ten redraws failed.
TEST_F(SkillDropsTest, PicksAreDrawnFromTheSeedAndFollowTheRedrawRules) {
    // Failing draws are rare enough here that ten redraws never all fail.
    SkillModel levelZeroOnly = Model(SkillType::ReduceCostsNewBall, 2);
    levelZeroOnly.MaxBallMergeLevel = 0;
    SkillModel unique = Model(SkillType::AutoCollectOnImpact, 2);
    unique.IsUniquePerMergeLevel = true;
    // The weights add up to 34. In the tightest case, level 2 with a weight-10 skill already
    // offered, 2 + 2 + 10 = 14 of 34 draws fail, about 41 percent, so a first draw and ten redraws
    // all failing is a matter of roughly one in 17,000.
    Use({Model(SkillType::DamageIncrease, 10), Model(SkillType::SpeedUp, 10), Model(SkillType::CriticalChance, 10),
         levelZeroOnly, unique},
        {{SkillType::DamageIncrease, SkillRarity::Common, 1},
         {SkillType::SpeedUp, SkillRarity::Common, 1},
         {SkillType::CriticalChance, SkillRarity::Common, 1},
         {SkillType::ReduceCostsNewBall, SkillRarity::Common, 1},
         {SkillType::AutoCollectOnImpact, SkillRarity::Common, 1}});
    // The unique skill is now held at merge level 2, so it may not be offered there but stays
    // possible at levels 0 and 5. The tables were built before this line, so the draw itself has
    // to take it into account.
    env.State().Skills.ActiveSkills[2] = {{SkillType::AutoCollectOnImpact, SkillRarity::Common}};
    std::set<std::pair<int, int>> seen;
    for (int seed = 0; seed < 200; ++seed) {
        for (const int level : {0, 2, 5}) {
            const std::vector<ActiveSkill> offers = Draw(seed, level);
            // An assertion that stops the test, because the lines below index both offers.
            ASSERT_EQ(offers.size(), 2u);
            EXPECT_NE(offers[0].SkillType, offers[1].SkillType) << seed;
            // Drawing again in the same process shows that no generator state carries over from
            // one pick to the next.
            const auto again = Draw(seed, level);
            EXPECT_EQ(again[0].SkillType, offers[0].SkillType);
            EXPECT_EQ(again[1].SkillType, offers[1].SkillType);
            for (const ActiveSkill& offer : offers) {
                // Both checks read as implications: the first skill may appear only at level 0,
                // the second anywhere but level 2.
                EXPECT_TRUE(level == 0 || offer.SkillType != SkillType::ReduceCostsNewBall) << seed << " " << level;
                EXPECT_TRUE(level != 2 || offer.SkillType != SkillType::AutoCollectOnImpact) << seed;
                seen.insert({level, static_cast<int>(offer.SkillType)});
            }
        }
    }
    // Level 0 is offered every skill, level 5 never the level-0 one.
    EXPECT_TRUE(seen.contains({0, static_cast<int>(SkillType::ReduceCostsNewBall)}));
    // Each count in a set is 0 or 1, so a sum of 2 means the skill was seen at both levels.
    EXPECT_EQ(seen.count({0, static_cast<int>(SkillType::DamageIncrease)}) +
                  seen.count({5, static_cast<int>(SkillType::DamageIncrease)}),
              2u);
}

TEST_F(SkillDropsTest, AnOfferThatCannotPassIsTakenAfterTenRedraws) {
    // One skill only, and not for merge level 3: both offers are that skill.
    SkillModel levelZeroOnly = Model(SkillType::ReduceCostsNewBall);
    levelZeroOnly.MaxBallMergeLevel = 0;
    Use({levelZeroOnly}, {{SkillType::ReduceCostsNewBall, SkillRarity::Common, 1}});
    // At level 3 each draw breaks the level limit, and the second offer also repeats the first.
    // Once the redraws run out the last draw is kept, so the pick still has two entries.
    const std::vector<ActiveSkill> offers = Draw(7, 3);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].SkillType, SkillType::ReduceCostsNewBall);
    EXPECT_EQ(offers[1].SkillType, SkillType::ReduceCostsNewBall);
    // Drops built from an empty collection offer nothing at all.
    SkillDrops empty;
    env.Meta().SkillCollection->Items.clear();
    empty.RebuildTables();
    // The pick is not an empty vector even without anything to draw: it holds an entry of type
    // None, which callers must expect.
    EXPECT_EQ(empty.DrawSkillPick(2, 7, 0)[0].SkillType, SkillType::None);
}

TEST_F(SkillDropsTest, FragmentDrawsPreferNewSkillsAndSkipFullOnes) {
    SkillModel capped = Model(SkillType::LookForTargetOnKill);
    capped.MaxRarity = SkillRarity::Common;
    const std::vector<SkillModel> models{Model(SkillType::DamageIncrease), Model(SkillType::SpeedUp), capped};
    struct Case {
        const char* name;
        std::vector<SkillCollectionItem> items;
        bool forceNew;
        std::set<SkillType> allowed;
    };
    // A skill with no item and one whose item holds 0 both count as new, so the first row allows
    // either. When nothing new is left, the draw falls back to owned skills, still leaving out the
    // capped one that is already at its maximum.
    const std::vector<Case> cases{
        {"force new with one skill left unowned: that one",
         {{SkillType::DamageIncrease, SkillRarity::Common, 1},
          {SkillType::LookForTargetOnKill, SkillRarity::Common, 0}},
         true,
         {SkillType::SpeedUp, SkillType::LookForTargetOnKill}},
        {"force new with every skill owned: an owned one",
         {{SkillType::DamageIncrease, SkillRarity::Common, 1},
          {SkillType::SpeedUp, SkillRarity::Common, 2},
          {SkillType::LookForTargetOnKill, SkillRarity::Common, 1}},
         true,
         {SkillType::DamageIncrease, SkillType::SpeedUp}},
        {"a skill at its maximum is never drawn",
         {{SkillType::LookForTargetOnKill, SkillRarity::Common, 1}},
         false,
         {SkillType::DamageIncrease, SkillType::SpeedUp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(models, c.items);
        // Each seed must land inside the allowed set; the loop does not require that every allowed
        // skill turns up.
        for (uint32_t seed = 0; seed < 50; ++seed) {
            Platform::SeededRandom random(seed);
            EXPECT_TRUE(c.allowed.contains(drops.GetRandomLootDropSkillType(random, c.forceNew, 0))) << seed;
        }
    }
    // With the only model at its maximum there is nothing to draw, and the result is None.
    Use({capped}, {{SkillType::LookForTargetOnKill, SkillRarity::Common, 1}});
    Platform::SeededRandom random(1);
    EXPECT_EQ(drops.GetRandomLootDropSkillType(random, false, 0), SkillType::None);
}

// The draws repeat from the seed of the pick: a reroll, which moves the seed on by one, draws the next seed's offer.
TEST_F(SkillDropsTest, TheNextSeedIsAnotherDraw) {
    // Takes the same steps as Use but keeps the collection that the environment comes with.
    database = SkillTests::EveryType();
    env.Install(SkillModelDatabase::Instance, &database);
    env.Install(SkillDrops::Instance, &drops);
    drops.RebuildTables();
    int differing = 0;
    for (int seed = 100; seed < 140; ++seed) {
        const auto here = Draw(seed, 1);
        const auto next = Draw(seed + 1, 1);
        // Adds one when either position differs, so the same two skills in swapped order count as
        // another offer.
        differing += here[0].SkillType != next[0].SkillType || here[1].SkillType != next[1].SkillType ? 1 : 0;
    }
    // Neighbouring seeds can give equal offers by chance, so the test asks for more than half of
    // the 40 pairs to differ, not all of them.
    EXPECT_GT(differing, 20);
}

} // namespace
