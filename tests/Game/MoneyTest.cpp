/*
 * Covers spending and crediting: TryBuy takes run money from GameState, BuyPremium takes premium
 * from MetaState, and ClampCredit bounds an amount. The recording hub collects events in order,
 * which lets the tests check what was announced, when, and that a refused purchase leaves balance
 * and events untouched.
 */
#include "Game/Money.h"
#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"

#include "Fakes/GameTestEnvironment.h"
#include "Fakes/RecordingHub.h"
#include "Game/Run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Fakes::GameTestEnvironment;
using Game::Money;

TEST(MoneyTest, TryBuy) {
    struct Case {
        const char* name;
        double money;
        double costs;
        bool skipEvent;
        bool bought;
        double left;
        std::vector<std::string> events;
    };
    // Comparisons with NaN are false, so a check written as "costs more than there is" would let
    // this price through and turn the balance into NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"exact money", 50.0, 50.0, false, true, 0.0, {"success", "MoneyChanged(0,true)"}},
        {"skip event", 50.0, 20.0, true, true, 30.0, {"success"}},
        {"too expensive", 50.0, 50.5, false, false, 50.0, {}},
        {"capped price", 1e308, 1e308, false, true, 0.0, {"success", "MoneyChanged(0,true)"}},
        {"negative price would pay out", 50.0, -10.0, false, false, 50.0, {}},
        {"NaN price", 50.0, nan, false, false, 50.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameTestEnvironment env;
        env.State().Money = c.money;
        Fakes::RecordingHub hub;
        // The callback writes into the hub's own list, so the expected events also fix that
        // success runs before MoneyChanged.
        const bool bought = Money::TryBuy(
            c.costs, [&] { hub.Events.push_back("success"); }, c.skipEvent);
        EXPECT_EQ(bought, c.bought);
        EXPECT_EQ(env.State().Money, c.left);
        EXPECT_EQ(hub.Events, c.events);
    }
}

TEST(MoneyTest, BuyPremiumAnnouncesBeforeDeductingAndRefusesWhatIsNotThere) {
    GameTestEnvironment env;
    Fakes::RecordingHub hub;
    // Stays -1 if the handler never runs, which no real balance here could be mistaken for.
    int premiumSeenBySpendHandler = -1;
    EventBus::OnPremiumSpent.Add(&premiumSeenBySpendHandler, [&](std::int64_t, Game::PremiumSpendType) {
        premiumSeenBySpendHandler = env.Meta().Premium;
    });
    EXPECT_TRUE(Money::BuyPremium(4, Game::PremiumSpendType::SkillPickReroll));
    EXPECT_FALSE(Money::BuyPremium(7, Game::PremiumSpendType::BoostItem));
    // The handler is keyed by and captures a local variable, so it must be gone before that
    // variable is.
    EventBus::OnPremiumSpent.Remove(&premiumSeenBySpendHandler);
    EXPECT_EQ(premiumSeenBySpendHandler, 10);
    EXPECT_EQ(env.Meta().Premium, 6);
    // The refused price of 7 against the remaining 6 adds no event.
    EXPECT_EQ(hub.Events, (std::vector<std::string>{"PremiumSpent(4)", "MetaStateChanged"}));
    Game::Run::Play(Game::GameState::Instance, nullptr);
    // Refused although 6 premium were left, because Play was given null as its second argument.
    EXPECT_FALSE(Money::BuyPremium(1, Game::PremiumSpendType::DailyBundle));
}

TEST(MoneyTest, ClampCredit) {
    // Values above 1e308, infinity included, come down to 1e308, while NaN and negative values
    // become 0 and so never reduce a balance.
    const std::vector<std::pair<double, double>> cases = {
        {5.0, 5.0},
        {1e308, 1e308},
        {std::numeric_limits<double>::max(), 1e308},
        {std::numeric_limits<double>::infinity(), 1e308},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {-3.0, 0.0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(Money::ClampCredit(value), expected) << value;
    }
}

} // namespace
