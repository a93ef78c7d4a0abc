/*
 * Checks how a number r from 0 to 1 becomes a loot entry: the total weight times r is compared
 * with the running sum of the weights. The catalogue tables, small hand-made tables and the
 * generic weighted table are all probed right at the borders between entries, where rounding and
 * zero weights matter. The rewards without a single table draw follow: the fixed tiers by days
 * away, and the daily offer, which is replayed on a second generator with the same seed.
 */
#include "Game/Loot.h"

#include "Game/LootTable.h"
#include "Game/Reward.h"
#include "Library/RandomExtensions.h"
#include "Library/WeightedRandomTable.h"
#include "Platform/Random/SeededRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using Game::Loot;
using Game::LootTable;
using Game::RewardType;

// Index of the drawn entry in the table, -1 for none.
int IndexOf(const LootTable& table, const Game::RewardModel* model) {
    for (size_t i = 0; i < table.Rewards().size(); ++i) {
        // Compares addresses, so entries with equal content stay distinct. This works because
        // GetReward points into the table's own storage; a pointer to a copy would give -1, just
        // like null.
        if (&table.Rewards()[i].RewardModel == model) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The border cases in the next test are computed from these totals, so a changed weight in the
// catalogue means recalculating both.
TEST(LootTest, CatalogueTablesHaveTheirTotals) {
    EXPECT_EQ(Loot::GiftObstacleLootTable().TotalWeight(), 3023);
    EXPECT_EQ(Loot::RandomFindLootTable().TotalWeight(), 120);
    EXPECT_EQ(Loot::ConversionAdOfferLootTable().TotalWeight(), 20);
    EXPECT_EQ(Loot::RandomAdOfferLootTable().TotalWeight(), 51);
    EXPECT_EQ(Loot::DailyAdOffersBoostItemsTable().TotalWeight(), 69);
    for (const auto& entry : Loot::ConversionAdOfferLootTable().Rewards()) {
        EXPECT_TRUE(entry.RewardModel.RequiresAd);
    }
    for (const auto& entry : Loot::RandomAdOfferLootTable().Rewards()) {
        EXPECT_TRUE(entry.RewardModel.RequiresAd);
    }
}

struct DrawCase {
    // Returns a reference so that IndexOf sees the catalogue's own entries and not those of a
    // copy.
    std::function<const LootTable&()> Table;
    float R;
    int Index;
};

// The first entry whose running weight reaches total x r; r = 1 lands on the last entry, r above 1
// on none.
TEST(LootTest, DrawsAtTheBoundariesOfTheRunningWeights) {
    // With a total of 3023, r = 0.4961 gives about 1499.7 and r = 0.4963 about 1500.3, which puts
    // the first border at 1500. For the total of 120, 0.99 gives 118.8 and 0.995 gives 119.4, on
    // either side of 119. For the total of 20, 0.6f times 20 rounds to exactly 12 in single
    // precision and still belongs to entry 0, while 0.61 gives 12.2 and moves on.
    const DrawCase cases[] = {
        {Loot::GiftObstacleLootTable, 0.0f, 0},      {Loot::GiftObstacleLootTable, 0.4961f, 0},
        {Loot::GiftObstacleLootTable, 0.4963f, 1},   {Loot::GiftObstacleLootTable, 0.9995f, 6},
        {Loot::GiftObstacleLootTable, 1.0f, 6},      {Loot::GiftObstacleLootTable, 1.0001f, -1},
        {Loot::RandomFindLootTable, 0.5f, 0},        {Loot::RandomFindLootTable, 0.99f, 7},
        {Loot::RandomFindLootTable, 0.995f, 8},      {Loot::RandomFindLootTable, 1.0f, 8},
        {Loot::ConversionAdOfferLootTable, 0.6f, 0}, {Loot::ConversionAdOfferLootTable, 0.61f, 1},
    };
    for (const DrawCase& c : cases) {
        const LootTable& table = c.Table();
        EXPECT_EQ(IndexOf(table, table.GetReward(c.R)), c.Index) << "r = " << c.R;
    }
    const Game::RewardModel* last = Loot::GiftObstacleLootTable().GetReward(0.9995f);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->RewardType, RewardType::Premium);
    EXPECT_EQ(last->NumValue, 48.0);
    // This entry carries -1 as its amount and a range of 1 to 3 beside it, so code that reads
    // NumValue alone would see -1.
    const Game::RewardModel* fragments = Loot::RandomFindLootTable().GetReward(0.995f);
    ASSERT_NE(fragments, nullptr);
    EXPECT_EQ(fragments->RewardType, RewardType::SkillFragment);
    EXPECT_EQ(fragments->NumValue, -1.0);
    EXPECT_EQ(fragments->RandomNumValueMin, 1.0);
    EXPECT_EQ(fragments->RandomNumValueMax, 3.0);
}

// The differing amounts just make the entries recognisable to a reader; IndexOf does not look at
// them.
Game::LootEntry Entry(int weight, double amount) {
    Game::LootEntry entry;
    entry.Weight = weight;
    entry.RewardModel.RewardType = RewardType::Premium;
    entry.RewardModel.NumValue = amount;
    return entry;
}

// total x r is formed in single precision: 3 x float(1/3) is exactly 1 there, just above 1 in double.
TEST(LootTest, ComparesTotalTimesRInSinglePrecision) {
    const LootTable table({Entry(1, 1), Entry(1, 2), Entry(1, 3)});
    const float third = 1.0f / 3.0f;
    // Guards the premise: if the float third did not exceed one third, both precisions would agree
    // and the test would show nothing.
    ASSERT_GT(3.0 * static_cast<double>(third), 1.0);
    EXPECT_EQ(IndexOf(table, table.GetReward(third)), 0);
    // Three times the next float is 1 + 2^-23, the first float above 1, so the smallest possible
    // step already moves to the second entry.
    EXPECT_EQ(IndexOf(table, table.GetReward(std::nextafter(third, 1.0f))), 1);
}

TEST(LootTest, TablesWithoutWeightDrawNothing) {
    const LootTable empty({});
    EXPECT_EQ(empty.GetReward(0.0f), nullptr);
    EXPECT_EQ(empty.GetReward(1.0f), nullptr);
    // The total is 0, so the target is 0 for any finite r and a running weight of 0 already
    // reaches it. Entries without weight therefore have to be excluded explicitly.
    const LootTable weightless({Entry(0, 1), Entry(0, 2)});
    EXPECT_EQ(weightless.GetReward(0.0f), nullptr);
    EXPECT_EQ(weightless.GetReward(0.5f), nullptr);
    // A leading entry of weight 0 is not drawn at r = 0.
    const LootTable leadingZero({Entry(0, 1), Entry(2, 2)});
    EXPECT_EQ(IndexOf(leadingZero, leadingZero.GetReward(0.0f)), 1);
}

// Each pair holds the first and last day of a tier, so a tier starts on its limit: day 29 still
// gives 150 premium, day 30 gives 3 tickets. Below 14 days there is no reward, and the tier from
// 180 days still holds at 5000.
TEST(LootTest, LongTimeAwayRewardByDaysAway) {
    const struct {
        int Days;
        RewardType Type;
        int Amount;
    } cases[] = {
        {14, RewardType::Premium, 150},          {29, RewardType::Premium, 150},
        {30, RewardType::PremiumPerkTicket, 3},  {89, RewardType::PremiumPerkTicket, 3},
        {90, RewardType::Premium, 750},          {179, RewardType::Premium, 750},
        {180, RewardType::PremiumPerkTicket, 5}, {5000, RewardType::PremiumPerkTicket, 5},
    };
    EXPECT_EQ(Loot::GetLongTimeAwayReward(13), nullptr);
    EXPECT_EQ(Loot::GetLongTimeAwayReward(0), nullptr);
    for (const auto& c : cases) {
        const auto reward = Loot::GetLongTimeAwayReward(c.Days);
        ASSERT_NE(reward, nullptr) << c.Days;
        EXPECT_EQ(reward->RewardType, c.Type) << c.Days;
        EXPECT_EQ(reward->NumValueAsInt(), c.Amount) << c.Days;
    }
}

// The offer's draws, replayed on a copy of the generator in the documented order.
TEST(LootTest, DailyAdOfferFollowsItsDrawOrder) {
    using Library::RandomExtensions;
    int branches[5] = {};
    for (uint32_t seed = 0; seed < 400; ++seed) {
        Platform::SeededRandom random(seed);
        Platform::SeededRandom replay(seed);
        const Game::RewardModel offer = Loot::GetDailyAdOfferRewardModel(random);
        // Both floats are drawn before any branch is chosen, even where b goes unused for the
        // result. Swapping them or drawing b later would shift everything that follows.
        const float a = RandomExtensions::NextFloat(replay);
        const float b = RandomExtensions::NextFloat(replay);
        if (a < 0.25f) {
            ++branches[0];
            // For example, a = 0.1 with b = 0.2 is premium: b misses the ticket limit of 0.15 but
            // is below 0.35, so the amount is 75.
            EXPECT_EQ(offer.RewardType, b < 0.15f ? RewardType::PremiumPerkTicket : RewardType::Premium);
            EXPECT_EQ(offer.NumValue, b < 0.15f ? 1.0 : b < 0.35f ? 75.0 : 40.0);
        } else if (a < 0.4f) {
            // Without skill drop tables no skill can be drawn, so the offer falls back to premium.
            ++branches[1];
            // The value is thrown away but the draw must happen, because the offer spends it
            // before falling back and the states compared below would differ otherwise.
            static_cast<void>(b < 0.3f ? replay.NextInt(1, 4) : replay.NextInt(1, 3));
            EXPECT_EQ(offer.RewardType, RewardType::Premium);
            EXPECT_EQ(offer.NumValue, 40.0);
        } else if (a < 0.62f) {
            ++branches[2];
            // A third float picks the range first and the amount is drawn second. The conditional
            // evaluates one side only, so a single integer is consumed.
            const int amount = RandomExtensions::NextFloat(replay) < 0.5f ? replay.NextInt(1, 5) : replay.NextInt(1, 3);
            EXPECT_EQ(offer.RewardType, RewardType::BoostItem);
            EXPECT_EQ(offer.NumValue, amount);
            EXPECT_EQ(offer.StringValue, b < 0.3334f   ? "ItemGhostSpark"
                                         : b < 0.6667f ? "ItemSparkSpawner"
                                                       : "ItemSparkDrill");
        } else {
            ++branches[3];
            // This branch draws nothing more: b itself serves as r for the weighted table.
            const Game::RewardModel* item = Loot::DailyAdOffersBoostItemsTable().GetReward(b);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(offer.StringValue, item->StringValue);
            EXPECT_EQ(offer.NumValue, item->NumValue);
        }
        // Equal states prove that the offer made the same draws, so a surplus or missing one is
        // caught even when the reward happens to match.
        EXPECT_EQ(random.GetState(), replay.GetState()) << "seed " << seed;
    }
    // Makes sure the 400 seeds reached each of the four branches; otherwise an untested branch
    // would pass silently.
    for (int branch = 0; branch < 4; ++branch) {
        EXPECT_GT(branches[branch], 0) << "branch " << branch;
    }
}

TEST(WeightedRandomTableTest, NeverDrawsAnEntryWithoutWeight) {
    // The running weights are 1, 1 and 2. The middle entry never raises the sum, so the first
    // entry has always reached a target of up to 1 before it. That makes 0.5 give 10, while 0.51
    // asks for 1.02 and gives 30; 1.5 asks for 3, beyond the total, and yields the default 0.
    Library::WeightedRandomTable<int> table({{1, 10}, {0, 20}, {1, 30}});
    for (int step = 0; step <= 1000; ++step) {
        EXPECT_NE(table.DrawValue(static_cast<float>(step) / 1000.0f), 20) << step;
    }
    EXPECT_EQ(table.DrawValue(0.0f), 10);
    EXPECT_EQ(table.DrawValue(0.5f), 10);
    EXPECT_EQ(table.DrawValue(0.51f), 30);
    EXPECT_EQ(table.DrawValue(1.0f), 30);
    EXPECT_EQ(table.DrawValue(1.5f), 0);
}

TEST(WeightedRandomTableTest, EmptyTableGivesTheDefaultAndResetRecountsTheTotal) {
    Library::WeightedRandomTable<std::string> table;
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.DrawValue(0.5f), "");
    table.Reset({{1, "a"}, {3, "b"}});
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.DrawValue(0.25f), "a");
    EXPECT_EQ(table.DrawValue(0.26f), "b");
    // The new total is 8, so 0.375 asks for exactly 3 and 0.5 for 4. A stale total of 4 would turn
    // the second draw into "c", and a total summed up to 12 would turn the first into "d".
    table.Reset({{3, "c"}, {5, "d"}});
    EXPECT_EQ(table.DrawValue(0.375f), "c");
    EXPECT_EQ(table.DrawValue(0.5f), "d");
}

} // namespace
