/*
 * Plays the booted game through taps on named buttons and checks that a spark, a level-up and an
 * upgrade reach the game state. Time is advanced after each tap, so the tap is handled before the
 * result is read.
 */
#include "Harness/GameHarness.h"

#include "EventBus.h"
#include "Game/GameState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* Tabs = "MainScreen/BottomMenu/Tabs/";
constexpr const char* UpgradesToggle = "MainScreen/BottomMenu/TabButtons/Upgrades";

// The booted game with its real main screen, played by taps on the two tabs.
class TabsPlayedGame : public Harness::GameHarness {
public:
    explicit TabsPlayedGame(const std::string& name) : GameHarness(name, false) {
        // Has to be set before Boot, because the tapped paths all start at the main screen.
        UseMainScreen = true;
        Boot();
    }
    // Replaces the money instead of adding to it.
    void Earn(double money) {
        State().Money = money;
        EventBus::MoneyChanged(money, true);
        Advance(0.1);
    }
};

TEST(SparksTabPlayTest, BuyingASparkAndAnUpgradeByTapsReachesTheRunningGame) {
    TabsPlayedGame game("SparksTabPlay");
    game.Advance(1.0);
    game.Earn(1e6);
    const int sparks = game.State().CurrentBalls[0];
    // A full level 0 would sell no spark.
    ASSERT_LT(sparks, 10);

    game.Tap(std::string(Tabs) + "Sparks/TabBalls/Rows/Ball0/AddBall");
    game.Advance(0.1);
    EXPECT_EQ(game.State().CurrentBalls[0], sparks + 1);
    EXPECT_LT(game.State().Money, 1e6);

    game.Tap(std::string(Tabs) + "Sparks/TabBalls/Rows/Ball0/LevelUp");
    game.Advance(0.1);
    EXPECT_EQ(game.State().BallUpgrades[0], 1);

    // The upgrade row is on another tab, which is opened first.
    game.Tap(UpgradesToggle);
    game.Advance(0.1);
    const double before = game.State().Money;
    game.Tap(std::string(Tabs) + "Upgrades/TabUpgrades/Rows/Upgrade0/Button");
    game.Advance(0.1);
    EXPECT_FALSE(game.State().UpgradesV2.empty()) << "the cheapest upgrade was bought";
    EXPECT_LT(game.State().Money, before);
}

} // namespace
