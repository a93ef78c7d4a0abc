/*
 * Checks three small persistence records purely in memory, without a save file or fixture. Each
 * test fills a record through its methods or its public fields and then reads it back, so the
 * tests share no state and can run in any order.
 */
#include "Game/Persistence/AchievementProgress.h"
#include "Game/Persistence/BoostItemSaleNotificationStatus.h"
#include "Game/Persistence/DailyPerks.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace {

using Game::Persistence::AchievementProgress;
using Game::Persistence::BoostItemSaleNotificationStatus;
using Game::Persistence::DailyPerks;

TEST(AchievementProgressTest, EnsureTypesKeepsReportedLevelsAndAddsTheRestAtZero) {
    AchievementProgress progress;
    EXPECT_EQ(progress.GetLevel("MaxLevel"), 0); // a record restored without levels must not fail
    progress.SetLevelReported("MaxLevel", 3);
    constexpr std::array<std::string_view, 3> types{"MaxLevel", "NumLevelUps", "NumAscensions"};
    // MaxLevel is already present at 3, so three types give three entries, not four, and its level
    // survives.
    progress.EnsureTypes(types);
    ASSERT_TRUE(progress.Levels.has_value());
    EXPECT_EQ(progress.Levels->size(), 3u);
    EXPECT_EQ(progress.GetLevel("MaxLevel"), 3);
    EXPECT_EQ(progress.GetLevel("NumLevelUps"), 0);
    // An unlisted type reads as 0, just like a listed one at zero, so GetLevel alone cannot tell
    // them apart.
    EXPECT_EQ(progress.GetLevel("NotConfigured"), 0);

    AchievementProgress fresh;
    // Even an empty type list must leave Levels engaged, though with nothing in it.
    fresh.EnsureTypes({});
    EXPECT_TRUE(fresh.Levels.has_value());
}

TEST(BoostItemSaleNotificationStatusTest, AnnouncesEachSaleOnceAndClearsTheFirstOccurrence) {
    BoostItemSaleNotificationStatus status;
    status.SetAnnounced("sale_1");
    status.SetAnnounced("sale_1");
    status.SetAnnounced("sale_2");
    EXPECT_EQ(status.Announced, (std::vector<std::string>{"sale_1", "sale_2"}));
    EXPECT_TRUE(status.HasAlreadyAnnounced("sale_2"));
    // Clearing an id that was never announced leaves the list as it was.
    status.ClearBoostItemSale("sale_9");
    EXPECT_EQ(status.Announced.size(), 2u);

    // Set directly, because SetAnnounced would drop the second "a"; clearing then removes one
    // entry per call and keeps the order.
    status.Announced = {"a", "b", "a"};
    status.ClearBoostItemSale("a");
    EXPECT_EQ(status.Announced, (std::vector<std::string>{"b", "a"}));
}

TEST(DailyPerksTest, OnlyPerksAndTicketsCountAsUnlocked) {
    struct Case {
        const char* name;
        DailyPerks perks;
        bool unlocked;
    };
    // Both offer flags are set together, so the expected false covers the two at once.
    DailyPerks adOffer;
    adOffer.HasNewDailyAdOffer = true;
    adOffer.HasNewDailyPremiumOffer = true;
    DailyPerks newPerk;
    newPerk.HasNewDailyPerk = true;
    DailyPerks newPremium;
    newPremium.HasNewPremiumPerk = true;
    DailyPerks claimed;
    // From here the counters are tested with the new-perk flags left at their defaults: a count of
    // 1 is enough.
    claimed.UnlockedDailyPerks = 1;
    DailyPerks premiumClaimed;
    premiumClaimed.UnlockedPremiumPerks = 1;
    DailyPerks ticket;
    ticket.NumPremiumPerkTickets = 1;
    const Case cases[] = {
        {"new record", DailyPerks{}, false},
        {"only the offers", adOffer, false},
        {"new login perk", newPerk, true},
        {"new premium perk", newPremium, true},
        {"claimed perk", claimed, true},
        {"claimed premium perk", premiumClaimed, true},
        {"ticket", ticket, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.perks.HasDailyPerksUnlocked(), c.unlocked) << c.name;
    }
}

} // namespace
