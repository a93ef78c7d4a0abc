/*
 * Checks the rotation that turns a login or premium day number into a reward, and the loader of
 * the four weighted tables it draws from. The fixture fills those tables with amounts that reveal
 * table and entry, so a drawn reward can be traced back by its number alone. Pinned lists hold the
 * results for long runs of day numbers, and a change in seeding or in the order of draws shows up
 * there. The loader tests work without the fixture: they load the authored tables or small JSON
 * texts and look at the log or the error text.
 */
#include "Service/DailyPerks/DailyPerksRotation.h"
#include "Game/Loot.h"
#include "Game/Reward.h"
#include "Platform/Log/Log.h"
#include "Service/DailyPerks/DailyPerkTables.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Service::DailyPerks::DailyPerksRotation;
using Service::DailyPerks::DailyPerkTables;

using Entry = Library::WeightedRandomTableEntry<Game::RewardWeightedEntry>;

// Premium amounts that name their table (hundreds) and entry (ones): 101 is the first entry of the ordinary table.
DailyPerkTables::Table Numbered(int table) {
    // Equal weights leave the choice to the draw alone. Numbered(200) gives 201, 202 and 203; the
    // ones stay below 100, so dividing by 100 in the tests still yields the table.
    std::vector<Entry> entries;
    for (int i = 1; i <= 3; ++i) {
        entries.emplace_back(1,
                             Game::RewardWeightedEntry{Game::RewardType::Premium, static_cast<float>(table + i), ""});
    }
    return DailyPerkTables::Table(std::move(entries));
}

// The rotation is reached through static calls, so its tables outlive a test. Initializing them in
// the constructor gives each test the same starting point.
class DailyPerksRotationTest : public testing::Test {
protected:
    DailyPerksRotationTest() {
        DailyPerkTables tables;
        tables.OtherDayTable = Numbered(100);
        tables.ItemDayTable = Numbered(200);
        tables.WeekItemDayTable = Numbered(300);
        tables.PremiumPerksTable = Numbered(400);
        DailyPerksRotation::Initialize(std::move(tables));
    }
};

// Makes one comparable text of type, whole amount and, if the first parameter holds a string, that
// string, as in "BoostItem 3 ItemSparkSpawner". A parameter of another kind is left out, so
// rewards that differ there alone compare equal.
std::string Describe(const Game::Reward& reward) {
    std::string text(ToString(reward.RewardType));
    text += " " + std::to_string(reward.NumValueAsInt());
    if (const auto* name = std::get_if<std::string>(&reward.ParameterOne)) {
        text += " " + *name;
    }
    return text;
}

// The login perks of days 1 to 35: the fixed ones, else a draw from the table of the day of the week, the same
// draw for a day number every time and on every build.
TEST_F(DailyPerksRotationTest, LoginPerksArePinnedByDayNumber) {
    // The ghost-spark perk of day 3 has no amount: one item when applied. From day 9 on the hundreds name the table:
    // 9 mod 7 = 2 the ordinary one (1xx), 11 mod 7 = 4 the item table (2xx), 13 mod 7 = 6 the week's item table (3xx).
    const std::vector<std::string> expected = {
        /*  1 */ "Premium 25",
        /*  2 */ "SkillFragment 3 DamageIncrease",
        /*  3 */ "BoostItem -1 ItemGhostSpark",
        /*  4 */ "Premium 20",
        /*  5 */ "RandomSkillFragment 1",
        /*  6 */ "Premium 15",
        /*  7 */ "PlayerActionsBonus 1500",
        /*  8 */ "RandomSkillFragment 1",
        /*  9 */ "Premium 101",
        /* 10 */ "Premium 101",
        /* 11 */ "Premium 201",
        /* 12 */ "RandomSkillFragment 3",
        /* 13 */ "Premium 302",
        /* 14 */ "Premium 102",
        /* 15 */ "Premium 203",
        /* 16 */ "Premium 103",
        /* 17 */ "Premium 102",
        /* 18 */ "Premium 202",
        /* 19 */ "RandomSkillFragment 5",
        /* 20 */ "Premium 301",
        /* 21 */ "Premium 101",
        /* 22 */ "Premium 203",
        /* 23 */ "Premium 103",
        /* 24 */ "Premium 102",
        /* 25 */ "Premium 201",
        /* 26 */ "Premium 102",
        /* 27 */ "Premium 301",
        /* 28 */ "Premium 103",
        /* 29 */ "RandomSkillFragment 5",
        /* 30 */ "Premium 103",
        /* 31 */ "Premium 103",
        /* 32 */ "Premium 203",
        /* 33 */ "Premium 103",
        /* 34 */ "Premium 303",
        /* 35 */ "Premium 103",
    };
    for (int day = 1; day <= 35; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        const std::shared_ptr<Game::Reward> reward = DailyPerksRotation::GetDailyLoginReward(day);
        EXPECT_TRUE(reward->IsDailyReward);
        EXPECT_EQ(Describe(*reward), expected[static_cast<std::size_t>(day - 1)]);
        // Fixed perks do not come from the numbered tables, so their amounts name no table: day 29
        // leaves 1 and would call for 200, but gives five random skill fragments.
        if (!DailyPerksRotation::DailySpecials().contains(day)) {
            // Works out the table apart from the pinned list, so a list renewed with draws from a
            // wrong table still fails. Day 15 leaves 1 and day 18 leaves 4, both 200; day 20
            // leaves 6, which is 300; day 16 leaves 2 and falls to 100. The division below drops
            // the entry: 203 / 100 * 100 is 200.
            const int table = day % 7 == 1 || day % 7 == 4 ? 200 : day % 7 == 6 ? 300 : 100;
            EXPECT_EQ(reward->NumValueAsInt() / 100 * 100, table);
        }
    }
}

// Comparing shared pointers compares addresses, so the first two checks ask for the very same
// object, not for equal content. A change made to a fixed perk through one pointer would be seen
// by its other holders; a drawn perk is a new object with repeated content.
TEST_F(DailyPerksRotationTest, FixedPerksAreSharedAndDrawnPerksNew) {
    EXPECT_EQ(DailyPerksRotation::GetDailyLoginReward(5), DailyPerksRotation::GetDailyLoginReward(5));
    EXPECT_EQ(DailyPerksRotation::GetDailyPremiumReward(2), DailyPerksRotation::GetDailyPremiumReward(2));
    const auto first = DailyPerksRotation::GetDailyLoginReward(9);
    const auto second = DailyPerksRotation::GetDailyLoginReward(9);
    EXPECT_NE(first, second);
    EXPECT_EQ(Describe(*first), Describe(*second));
    EXPECT_EQ(Describe(*DailyPerksRotation::GetDailyPremiumReward(1)), "BoostItem 3 ItemSparkSpawner");
    EXPECT_EQ(Describe(*DailyPerksRotation::GetDailyPremiumReward(3)), "Premium 250");
}

// Premium perks from 4 on: a boost item of the daily ad offers in about a quarter of the numbers (one to three of
// it), else the premium table; each number repeats exactly, and the shared offer table is left as it was.
TEST_F(DailyPerksRotationTest, PremiumPerksArePinnedByDayNumber) {
    // A boost perk gets an amount of its own, from 1 to 3. Were it written into the table's entry
    // instead of a copy, later users of the shared table would see it, so the amounts are noted
    // before the draws and compared after them.
    std::vector<double> amountsBefore;
    for (const Game::LootEntry& entry : Game::Loot::DailyAdOffersBoostItemsTable().Rewards()) {
        amountsBefore.push_back(entry.RewardModel.NumValue);
    }
    const std::vector<std::string> expected = {
        /*  4 */ "Premium 402",
        /*  5 */ "Premium 402",
        /*  6 */ "Premium 403",
        /*  7 */ "BoostItem 2 ItemDamageTimesTwo",
        /*  8 */ "Premium 403",
        /*  9 */ "BoostItem 2 ItemDamageTimesTen",
        /* 10 */ "Premium 401",
        /* 11 */ "Premium 401",
        /* 12 */ "Premium 402",
        /* 13 */ "Premium 402",
        /* 14 */ "Premium 402",
        /* 15 */ "Premium 403",
        /* 16 */ "Premium 403",
        /* 17 */ "Premium 402",
        /* 18 */ "BoostItem 2 ItemAutoCollect",
        /* 19 */ "Premium 402",
        /* 20 */ "Premium 401",
        /* 21 */ "Premium 401",
        /* 22 */ "Premium 403",
        /* 23 */ "BoostItem 2 ItemFrenzySpurt",
        /* 24 */ "Premium 402",
        /* 25 */ "BoostItem 1 ItemDamageTimesTwo",
        /* 26 */ "Premium 402",
        /* 27 */ "Premium 401",
        /* 28 */ "BoostItem 1 ItemAutoSpeedup",
        /* 29 */ "Premium 403",
        /* 30 */ "BoostItem 1 ItemFrenzySpurt",
    };
    int boostItems = 0;
    for (int day = 4; day <= 30; ++day) {
        SCOPED_TRACE("premium day " + std::to_string(day));
        const auto reward = DailyPerksRotation::GetDailyPremiumReward(day);
        EXPECT_TRUE(reward->IsDailyReward);
        EXPECT_EQ(Describe(*reward), expected[static_cast<std::size_t>(day - 4)]);
        // Asks for the same number again after a draw: the result may depend on the day number,
        // but not on how many draws came before.
        EXPECT_EQ(Describe(*DailyPerksRotation::GetDailyPremiumReward(day)), Describe(*reward));
        if (reward->RewardType == Game::RewardType::BoostItem) {
            ++boostItems;
            EXPECT_GE(reward->NumValueAsInt(), 1);
            EXPECT_LE(reward->NumValueAsInt(), 3);
        } else {
            EXPECT_EQ(reward->NumValueAsInt() / 100, 4);
        }
    }
    // Proves that the boost branch ran, else its range checks would have shown nothing.
    EXPECT_GT(boostItems, 0);
    std::vector<double> amountsAfter;
    for (const Game::LootEntry& entry : Game::Loot::DailyAdOffersBoostItemsTable().Rewards()) {
        amountsAfter.push_back(entry.RewardModel.NumValue);
    }
    EXPECT_EQ(amountsAfter, amountsBefore);
}

// Day numbers at the ends of the int range seed a wrapped generator instead of overflowing; a negative remainder
// falls to the ordinary table.
TEST_F(DailyPerksRotationTest, ExtremeDayNumbersStillDraw) {
    for (const int day : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -3, 0}) {
        SCOPED_TRACE("day " + std::to_string(day));
        const auto reward = DailyPerksRotation::GetDailyLoginReward(day);
        // The remainder takes the sign of the dividend in C++: the smallest int leaves -2 and -3
        // leaves -3, which match none of 1, 4 and 6 and give 100. The largest int, 2147483647,
        // leaves 1 and so gives an item day, 200.
        const int remainder = day % 7;
        const int table = remainder == 1 || remainder == 4 ? 200 : remainder == 6 ? 300 : 100;
        EXPECT_EQ(reward->NumValueAsInt() / 100 * 100, table);
        EXPECT_EQ(DailyPerksRotation::GetDailyPremiumReward(day)->IsDailyReward, true);
    }
}

TEST(DailyPerkTablesTest, TheAuthoredTablesLoad) {
    std::vector<std::string> errors;
    // Collects lines of a type other than plain Log, so a warning fails the test as well. The sink
    // refers to the local list and is therefore removed right after loading.
    Platform::Log::SetSinkForTests([&](Platform::Log::LogType type, std::string_view line) {
        if (type != Platform::Log::LogType::Log) {
            errors.emplace_back(line);
        }
    });
    DailyPerkTables tables = DailyPerkTables::Load();
    Platform::Log::SetSinkForTests(nullptr);
    // The streamed part is evaluated only if the check fails, and then the list has a first
    // element to show.
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (const DailyPerkTables::Table* table :
         {&tables.OtherDayTable, &tables.ItemDayTable, &tables.WeekItemDayTable, &tables.PremiumPerksTable}) {
        ASSERT_GT(table->Count(), 1);
        int total = 0;
        for (const Entry& entry : table->Entries()) {
            total += entry.Weight;
            EXPECT_NE(entry.Value.RewardType, Game::RewardType::Cash);
        }
        EXPECT_GT(total, 0);
    }
    // Item days hand out boost items only.
    for (const Entry& entry : tables.ItemDayTable.Entries()) {
        EXPECT_EQ(entry.Value.RewardType, Game::RewardType::BoostItem);
    }
}

TEST(DailyPerkTablesTest, BadEntriesAreLeftOutAndBadTablesRefused) {
    const std::string good = R"({"weight": 1, "value": {"rewardType": "Premium", "numValue": 10}})";
    // Varies the first table alone. The other three hold one good entry, so a refusal must come
    // from otherDayTable, the name the error text is searched for.
    auto text = [&](const std::string& other) {
        return R"({"otherDayTable": [)" + other + R"(], "itemDayTable": [)" + good + R"(], "weekItemDayTable": [)" +
               good + R"(], "premiumPerksTable": [)" + good + "]}";
    };
    struct Case {
        const char* name;
        std::string otherDay;
        // Entries kept, or -1 when the tables are refused.
        int kept;
    };
    // The bad entries follow a good one: 1 kept means the bad one was dropped without taking the
    // table with it. The known skill shows that a valid second entry does count, giving 2. With no
    // good entry beside it, the weightless one gets the whole set refused.
    const std::vector<Case> cases = {
        {"good", good, 1},
        {"unknown reward type", good + R"(, {"weight": 1, "value": {"rewardType": "Gold", "numValue": 1}})", 1},
        {"unknown boost item", good + R"(, {"weight": 1, "value": {"rewardType": "BoostItem", "numValue": 1,
             "stringValue": "DamageTimesTwo"}})",
         1},
        {"negative weight", good + R"(, {"weight": -4, "value": {"rewardType": "Premium", "numValue": 1}})", 1},
        {"theme id with a path", good + R"(, {"weight": 1, "value": {"rewardType": "SparkTheme",
             "stringValue": "../x"}})",
         1},
        {"known skill", good + R"(, {"weight": 1, "value": {"rewardType": "SkillFragment", "numValue": 2,
             "stringValue": "DamageIncrease"}})",
         2},
        {"only weightless entries", R"({"weight": 0, "value": {"rewardType": "Premium", "numValue": 1}})", -1},
        {"empty table", "", -1},
    };
    Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<DailyPerkTables> tables = DailyPerkTables::FromJson(text(c.otherDay), &error);
        if (c.kept < 0) {
            EXPECT_FALSE(tables.has_value());
            EXPECT_NE(error.find("otherDayTable"), std::string::npos) << error;
        } else {
            ASSERT_TRUE(tables.has_value()) << error;
            EXPECT_EQ(tables->OtherDayTable.Count(), c.kept);
        }
    }
    EXPECT_FALSE(DailyPerkTables::FromJson("[1, 2]").has_value());
    Platform::Log::SetSinkForTests(nullptr);
}

} // namespace
