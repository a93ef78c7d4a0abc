/*
 * Checks how finished offline gains are booked into the running game state, using hand-built gains
 * rather than calculated ones. Most tests pass them to Apply and then compare the state, its
 * statistics and the gift list; some also compare the events a recording hub has seen. Another
 * test goes through UIController, which books as soon as it is asked to show the gains. The last
 * two cover the gains object itself: how one set is merged into another and how an expired boost
 * is worded. Fixture and tests share one game state, so a test sets its starting amounts before
 * booking.
 */
#include "Game/Offline/OfflineFixture.h"

#include "Fakes/RecordingHub.h"
#include "Game/Persistence/MetaState.h"
#include "Game/RewardModel.h"
#include "Platform/Localization/Localization.h"
#include "UI/UIController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Game::OfflineGains;
using Game::RewardType;

class OfflineApplyTest : public OfflineTests::OfflineFixture {
protected:
    static std::shared_ptr<Game::Reward> Gift(RewardType type, double value) {
        Game::RewardModel model;
        model.RewardType = type;
        model.NumValue = value;
        return Game::Reward::FromRewardModel(model, false);
    }

    // Money and gifts vary by test while the rest is fixed, and the expected numbers come from
    // here: 300 damage plus 20 bonus gives 320, and 41.9 hits count as 41.
    static std::shared_ptr<OfflineGains> Gains(double money, std::vector<std::shared_ptr<Game::Reward>> gifts = {}) {
        auto gains = std::make_shared<OfflineGains>();
        gains->Money = money;
        gains->Damage = 300.0;
        gains->SoulSparkBonusDamage = 20.0;
        gains->NumHits = 41.9;
        gains->ActiveAwaySeconds = 3600;
        gains->TotalAwaySeconds = 4000;
        gains->LevelsProgressed = 2;
        gains->GiftRewards = std::move(gifts);
        return gains;
    }

    std::shared_ptr<Game::GameState> Running() { return Game::GameState::Instance; }
};

TEST_F(OfflineApplyTest, WithEventsGiftsWaitAtTheFrontOfTheUncollectedRewards) {
    const auto waiting = Gift(RewardType::Premium, 5);
    State().UncollectedRewards = {waiting};
    State().Money = 100.0;
    State().TotalDamageDealt = 1000.0;
    const auto cash = Gift(RewardType::Cash, 4000.0);
    const auto premium = Gift(RewardType::Premium, 48);
    const auto gains = Gains(250.0, {cash, premium});
    Fakes::RecordingHub hub;
    Offline.Apply(Running(), gains, true);

    // 100 + 250 = 350. The 4000 of the cash gift is missing because that gift is still waiting to
    // be collected.
    EXPECT_DOUBLE_EQ(State().Money, 350.0);
    // 1000 + 300 + 20: the run's total includes the soul-spark bonus.
    EXPECT_DOUBLE_EQ(State().TotalDamageDealt, 1320.0);
    // Each gift goes to the front in turn, so the last one ends up first.
    EXPECT_EQ(State().UncollectedRewards, (std::vector<std::shared_ptr<Game::Reward>>{premium, cash, waiting}));
    EXPECT_FALSE(cash->IsApplied());
    // Apply empties the list it was handed, so the same gains object cannot hand out its gifts a
    // second time.
    EXPECT_TRUE(gains->GiftRewards.empty());
    EXPECT_EQ(hub.Events,
              (std::vector<std::string>{"UncollectedRewardsChanged", "GameStateChanged", "MoneyChanged(350,true)"}));
    const auto& statistics = *State().GameStatistics;
    EXPECT_DOUBLE_EQ(statistics.OfflineMoneyEarned, 250.0);
    EXPECT_DOUBLE_EQ(statistics.OfflineDamageDealt, 320.0);
    EXPECT_EQ(statistics.OfflineNumBallCollisions, 41u);
    EXPECT_EQ(statistics.OfflineLevelsProgressed, 2);
}

TEST_F(OfflineApplyTest, WithoutEventsGiftsAreGrantedAtOnce) {
    State().Money = 100.0;
    const auto cash = Gift(RewardType::Cash, 4000.0);
    const auto gains = Gains(250.0, {cash});
    Fakes::RecordingHub hub;
    Offline.Apply(Running(), gains, false);

    // 100 + 250 + 4000. The single event below already reports 4350, so the offline money is in
    // the balance before the gift is granted; the other way round it would report 4100.
    EXPECT_DOUBLE_EQ(State().Money, 4350.0);
    EXPECT_TRUE(cash->IsApplied());
    EXPECT_TRUE(State().UncollectedRewards.empty());
    EXPECT_TRUE(gains->GiftRewards.empty());
    // Only the granted reward announces itself.
    EXPECT_EQ(hub.Events, (std::vector<std::string>{"MoneyChanged(4350,false)"}));
}

TEST_F(OfflineApplyTest, MissingArgumentsAreLoggedAndMissingStatisticsRepaired) {
    const auto gains = Gains(250.0, {Gift(RewardType::Cash, 10.0)});
    Offline.Apply(nullptr, gains, true);
    EXPECT_TRUE(Env.Logged("OfflineController::Apply -> gs is null, this can't work"));
    Offline.Apply(Running(), nullptr, true);
    EXPECT_TRUE(Env.Logged("OfflineController::Apply -> gains is null, why?"));
    // Neither rejected call may book anything: the balance stays at zero and the gains keep their
    // gift, so the same object can be applied further down.
    EXPECT_DOUBLE_EQ(State().Money, 0.0);
    EXPECT_EQ(gains->GiftRewards.size(), 1u);

    // Unlike a null argument, missing statistics do not stop the booking: Apply logs, creates a
    // new object and still records the 250 in it.
    State().GameStatistics.reset();
    Offline.Apply(Running(), gains, true);
    EXPECT_TRUE(Env.Logged("OfflineController::Apply -> gameStatistics is null, why?"));
    ASSERT_NE(State().GameStatistics, nullptr);
    EXPECT_EQ(State().GameStatistics->LastRestartTimestamp, -1);
    EXPECT_DOUBLE_EQ(State().GameStatistics->OfflineMoneyEarned, 250.0);
}

TEST_F(OfflineApplyTest, EventRunsCountWholeHitsAndDamageOnTheEvent) {
    // Without an end time the event has no configuration, so booking has to manage with the
    // event's state alone.
    MakeEventRun(std::nullopt);
    Events.Event.GameStatistics = std::make_shared<Game::Persistence::Statistics::EventStatistics>();
    Offline.Apply(Running(), Gains(0.0), false);
    EXPECT_EQ(Events.Event.GameStatistics->NumHits, 41u);
    EXPECT_DOUBLE_EQ(Events.Event.GameStatistics->TotalDamageDealt, 300.0) << "without the soul-spark bonus";

    // Counts that a double cannot hand to an integer saturate instead.
    auto wild = Gains(0.0);
    wild->NumHits = std::numeric_limits<double>::infinity();
    Offline.Apply(Running(), wild, false);
    // The event already holds 41 hits from the first call, so the sum must be capped as well as
    // the conversion: plain unsigned addition of 41 to the maximum would wrap round to 40.
    EXPECT_EQ(Events.Event.GameStatistics->NumHits, std::numeric_limits<uint64_t>::max());
}

TEST_F(OfflineApplyTest, MoneyStaysWithinTheCreditCap) {
    State().Money = 1e308;
    // The plain sum, 2e308, is beyond the range of a double and would become infinity, which no
    // later spending could bring down.
    Offline.Apply(Running(), Gains(1e308), true);
    EXPECT_DOUBLE_EQ(State().Money, 1e308);
}

// The stand-in of the offline view, used while the game has no screens, collects at once what the view's collect
// button would.
TEST_F(OfflineApplyTest, TheHeadlessViewBooksAtOnceWithBundleDoublingAndTheLongAbsencePresent) {
    struct StandInCase {
        const char* Name;
        bool AdsFreeBundle;
        int64_t TotalAway;
        double ExpectedMoney;
        int ExpectedPremium;
    };
    // The last two rows pin the threshold: 1206000 seconds away earns no present, exactly 1209600
    // does.
    const StandInCase cases[] = {
        {"short absence", false, 4000, 250.0, 0},
        {"ads-free bundle doubles the money", true, 4000, 500.0, 0},
        {"13 days 23 hours: no present", false, 14 * 86400 - 3600, 250.0, 0},
        {"14 days: 150 premium", false, 14 * 86400, 250.0, 150},
    };
    UI::UIController view;
    for (const StandInCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // State and view outlive each case, so balance, waiting gifts and premium are reset; a
        // gift left from the previous case would break the list comparison below.
        State().Money = 0.0;
        State().UncollectedRewards.clear();
        Env.Meta().Premium = 0;
        const auto gift = Gift(RewardType::Cash, 10.0);
        auto gains = Gains(250.0, {gift});
        gains->WasAdsFreeBundleActive = c.AdsFreeBundle;
        gains->TotalAwaySeconds = c.TotalAway;
        view.ShowOfflineProgress(gains);
        EXPECT_DOUBLE_EQ(State().Money, c.ExpectedMoney);
        // Pointers are compared, so this very gift must be waiting. Its 10 cash is not in the
        // balance either, and the bundle doubles 250 to 500 without touching it.
        EXPECT_EQ(State().UncollectedRewards, (std::vector<std::shared_ptr<Game::Reward>>{gift}));
        EXPECT_EQ(Env.Meta().Premium, c.ExpectedPremium);
    }
}

TEST(OfflineGainsTest, AddFromAddsAmountsAndKeepsListsAndFlags) {
    OfflineGains shown;
    shown.Money = 10.0;
    shown.ExpiredBoosts = {{Game::BoostType::DamageTimesTwo, 30}};
    shown.WasAdsFreeBundleActive = true;
    shown.GiftRewards = {std::make_shared<Game::Reward>()};
    OfflineGains later;
    later.Money = 5.0;
    later.Damage = 7.0;
    later.SoulSparkBonusDamage = 1.5;
    later.NumHits = 3.0;
    later.ActiveAwaySeconds = 60;
    later.TotalAwaySeconds = 90;
    later.LevelsProgressed = 2;
    // Two entries against one in the receiver: joining the lists would give three and replacing
    // would give two, so a size of one proves the receiver's list was kept.
    later.ExpiredBoosts = {{Game::BoostType::MoneyTimesTwo, 5}, {Game::BoostType::SpeedUp, 1}};
    later.HasKeptOfflineBoostProlongation = true;
    later.GiftRewards = {std::make_shared<Game::Reward>()};
    shown.AddFrom(later);
    EXPECT_DOUBLE_EQ(shown.Money, 15.0);
    EXPECT_DOUBLE_EQ(shown.Damage, 7.0);
    EXPECT_DOUBLE_EQ(shown.SoulSparkBonusDamage, 1.5);
    EXPECT_DOUBLE_EQ(shown.NumHits, 3.0);
    EXPECT_EQ(shown.ActiveAwaySeconds, 60);
    EXPECT_EQ(shown.TotalAwaySeconds, 90);
    EXPECT_EQ(shown.LevelsProgressed, 2);
    EXPECT_EQ(shown.ExpiredBoosts.size(), 1u);
    EXPECT_EQ(shown.GiftRewards.size(), 1u);
    // The flag is set only in the added gains, so neither copying nor or-ing the flags would pass.
    EXPECT_FALSE(shown.HasKeptOfflineBoostProlongation);
    EXPECT_TRUE(shown.WasAdsFreeBundleActive);
}

TEST(OfflineGainsTest, ExpiredBoostLinesByTheirSpecialValues) {
    // The expected texts are English, so the test stops here if that language cannot be loaded.
    ASSERT_TRUE(Platform::Localization::LoadLanguage("en"));
    using Expiration = OfflineGains::BoostExpiration;
    struct LineCase {
        Expiration Entry;
        const char* Expected;
    };
    // One field holds either a duration or a special marker. 3725 seconds is 1 h 2 min 5 s, and
    // the text drops the seconds once there are hours; 0 is an ordinary duration, not a marker.
    const LineCase cases[] = {
        {{Game::BoostType::DamageTimesTwo, Expiration::ActiveWholeTime}, "Active the whole time"},
        {{Game::BoostType::ProlongOfflineTime, Expiration::UsedUp}, "Used up while you were away"},
        {{Game::BoostType::ProlongOfflineTime, Expiration::StillActive}, "Still active"},
        // A boost that ran out while the player was away says so, not how long it still runs.
        {{Game::BoostType::MoneyTimesTwo, 3725}, "Ran out after 01h 02m"},
        {{Game::BoostType::AutoCollect, 0}, "Ran out after 00s"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(c.Entry.GetText(), c.Expected) << c.Entry.HasBeenActiveForSeconds;
    }
}

} // namespace
