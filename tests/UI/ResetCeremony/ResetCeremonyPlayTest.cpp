/*
 * Boots the whole game with its main screen and follows one ascension through the reset ceremony:
 * the ceremony pauses the game, only a tap on it resumes play, and the ceremony then goes away by
 * itself.
 */
#include "Harness/GameHarness.h"

#include "Game/GameController.h"
#include "Game/GameState.h"
#include "Platform/Scene/GameObject.h"
#include "UI/ResetCeremony/ResetCeremonyView.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* Ceremony = "MainScreen/Popups/ResetCeremony";

TEST(ResetCeremonyPlayTest, AfterAnAscensionTheGameWaitsForTheTapOnTheCeremonyAndThenPlaysOn) {
    Harness::GameHarness game("ResetCeremonyPlay", false);
    game.UseMainScreen = true;
    game.Boot();
    game.Advance(0.5);
    game.State().CollectedSoulballs = 5.0;

    game.State().Ascend();
    game.Advance(0.1);
    ASSERT_TRUE(UI::ResetCeremony::ResetCeremonyView::IsShowing());
    EXPECT_TRUE(game.Find(Ceremony).ActiveInHierarchy());
    EXPECT_TRUE(game.Controller().IsPaused());

    // However long the player waits, and whatever the back key does, the game stays paused.
    game.Advance(30.0);
    game.Back();
    game.Advance(0.1);
    EXPECT_TRUE(game.Controller().IsPaused());
    ASSERT_TRUE(UI::ResetCeremony::ResetCeremonyView::IsShowing());

    game.Tap(Ceremony);
    // The game must already run 0.9 s after the tap, at level 1 of the new run; the ceremony
    // itself has until 2.5 s after it to disappear.
    game.Advance(0.9);
    EXPECT_FALSE(game.Controller().IsPaused());
    EXPECT_EQ(game.State().CurrentLevel, 1);
    game.Advance(1.6);
    EXPECT_FALSE(UI::ResetCeremony::ResetCeremonyView::IsShowing());
    EXPECT_FALSE(game.Controller().IsPaused());
}

} // namespace
