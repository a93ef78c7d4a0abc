/*
 * Checks the texts and flags that OfflineProgressContent::From derives from offline gains, without
 * a scene or a screen. Two table-driven tests build fresh gains for a case and compare the
 * subtitle, the mystery item text and the boost rows; the others cover the ads-free text and the
 * welcome message. English is loaded before a test runs because the expected strings are written
 * in it.
 */
#include "UI/OfflineProgress/OfflineProgressContent.h"

#include "Game/Format.h"
#include "Game/Reward.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventMilestone.h"
#include "Platform/Localization/Localization.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Game::OfflineGains;
using Model::EventGameStates::EventMilestoneType;
using UI::OfflineProgress::OfflineProgressContent;

class OfflineProgressContentTest : public testing::Test {
protected:
    void SetUp() override { Platform::Localization::LoadLanguage("en"); }

    // Builds expected durations with the game's own formatter, so the tests check which duration
    // is shown and not how it is written. The cast to float is exact for the small second counts
    // used here.
    static std::string Time(int64_t seconds) { return Game::Format::Time(static_cast<float>(seconds)); }

    static Model::EventGameStates::EventConfiguration Event(std::vector<EventMilestoneType> types) {
        Model::EventGameStates::EventConfiguration configuration;
        configuration.Id = "Test";
        for (EventMilestoneType type : types) {
            configuration.Milestones.emplace_back(type, 10.0, nullptr);
        }
        return configuration;
    }
};

TEST_F(OfflineProgressContentTest, SubtitleLinesFollowTheCapTheLevelsAndTheEventsMilestones) {
    struct Case {
        const char* name;
        int64_t active;
        int64_t total;
        int levels;
        std::vector<EventMilestoneType> event; // empty: the home game
        std::vector<std::string> lines;
    };
    // A total above the active time means the cap was hit. With 3600 of 10800 seconds counted, the
    // levels line names the 3600 at which progress stopped, and a further line the 10800 - 3600 =
    // 7200 that were lost. A capped absence prints its levels line even at 0 levels, while an
    // uncapped one leaves it out.
    const std::vector<Case> cases{
        {"home, uncapped", 7200, 7200, 3, {}, {"You were away for " + Time(7200), "3 levels cleared"}},
        {"home, no level", 600, 600, 0, {}, {"You were away for " + Time(600)}},
        {"capped: limited and lost lines, no plain levels line",
         3600,
         10800,
         2,
         {},
         {"You were away for " + Time(10800), "2 levels cleared (stopped after " + Time(3600) + ")",
          Time(7200) + " not counted: offline time is limited"}},
        {"capped without a level still names the limit",
         3600,
         4000,
         0,
         {},
         {"You were away for " + Time(4000), "0 levels cleared (stopped after " + Time(3600) + ")",
          Time(400) + " not counted: offline time is limited"}},
        {"event with hit and damage goals",
         900,
         900,
         1,
         {EventMilestoneType::NumHits, EventMilestoneType::TotalDamageDealt},
         {"You were away for " + Time(900), "1 level cleared", "41 hits",
          Game::Format::Damage(1234.5, false) + " damage dealt"}},
        {"event without those goals",
         900,
         900,
         0,
         {EventMilestoneType::MaxLevelReached},
         {"You were away for " + Time(900)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfflineGains gains;
        gains.ActiveAwaySeconds = c.active;
        gains.TotalAwaySeconds = c.total;
        gains.LevelsProgressed = c.levels;
        // The fraction is cut off, not rounded: 41.9 must read as 41 hits. Hits and damage are set
        // in the home cases too, which shows that they stay out of the text without a matching
        // milestone.
        gains.NumHits = 41.9;
        gains.Damage = 1234.5;
        const auto event = Event(c.event);
        const auto content = OfflineProgressContent::From(gains, c.event.empty() ? nullptr : &event, 0);
        std::string expected;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // The newline goes in front of the later lines, so none trails at the end. The
            // comparison covers the whole subtitle and so catches surplus lines too.
            expected += (i == 0 ? "" : "\n") + c.lines[i];
        }
        EXPECT_EQ(content.Subtitle, expected);
    }
}

TEST_F(OfflineProgressContentTest, MysteryItemsAndBoostRowsByWhatTheAbsenceBrought) {
    using Expiration = OfflineGains::BoostExpiration;
    struct Case {
        const char* name;
        int gifts;
        std::vector<Expiration> expired;
        bool keptProlongation;
        std::string giftText;
        bool showBoosts;
        // Includes the row of a kept prolongation, so one expired boost plus a prolongation gives
        // 2. Only expired boosts make the list visible.
        std::size_t rows;
    };
    const std::vector<Case> cases{
        {"nothing", 0, {}, false, "", false, 0},
        {"one item", 1, {}, false, "One mystery item found", false, 0},
        {"two items", 2, {}, false, "2 mystery items found", false, 0},
        {"expired boosts",
         0,
         {{Game::BoostType::DamageTimesTwo, 1200}, {Game::BoostType::MoneyTimesTwo, 30}},
         false,
         "",
         true,
         2},
        {"expired and a kept prolongation", 0, {{Game::BoostType::DamageTimesTwo, 1200}}, true, "", true, 2},
        // the kept prolongation's row is made but sits in the hidden list
        {"only a kept prolongation", 0, {}, true, "", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfflineGains gains;
        for (int i = 0; i < c.gifts; ++i) {
            gains.GiftRewards.push_back(std::make_shared<Game::Reward>());
        }
        gains.ExpiredBoosts = c.expired;
        gains.HasKeptOfflineBoostProlongation = c.keptProlongation;
        const auto content = OfflineProgressContent::From(gains, nullptr, 0);
        EXPECT_EQ(content.GiftRewardsText, c.giftText);
        EXPECT_EQ(content.ShowBoosts, c.showBoosts);
        // Asserted rather than expected, since back() on an empty vector would be undefined.
        ASSERT_EQ(content.BoostRows.size(), c.rows);
        if (c.keptProlongation) {
            // The prolongation's row comes after the expired ones and carries -1 in place of a
            // duration, which reads as still active.
            EXPECT_EQ(content.BoostRows.back(), (Expiration{Game::BoostType::ProlongOfflineTime, -1}));
            EXPECT_EQ(content.BoostRows.back().GetText(), "Still active");
        }
    }
}

TEST_F(OfflineProgressContentTest, TheAdsFreeBundleNamesItsTimeLeftAndTheDoubling) {
    OfflineGains gains;
    gains.WasAdsFreeBundleActive = true;
    const auto content = OfflineProgressContent::From(gains, nullptr, 7200);
    EXPECT_TRUE(content.IsAdsFree);
    EXPECT_EQ(content.AdsFreeText,
              "Activate the video boosts without watching a video for " + Time(7200) + ".\nNight Shift (Double)");
    gains.WasAdsFreeBundleActive = false;
    // The seconds left are still passed here, so the flag has to follow the gains and not the
    // remaining time.
    EXPECT_FALSE(OfflineProgressContent::From(gains, nullptr, 7200).IsAdsFree);
}

TEST_F(OfflineProgressContentTest, TheWelcomeNamesTheEventOnlyInAnEvent) {
    const std::string name = "Lotsa Squares";
    EXPECT_EQ(OfflineProgressContent::WelcomeMessage("Hello again!", nullptr), "Hello again!");
    EXPECT_EQ(OfflineProgressContent::WelcomeMessage("Hello again!", &name), "Hello again!\nLotsa Squares");
}

} // namespace
