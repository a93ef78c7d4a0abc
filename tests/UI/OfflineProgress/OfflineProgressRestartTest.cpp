/*
 * Simulates a two-hour absence followed by a restart with the welcome-back screen still open. The
 * harness records the gains the game wants shown, and the test hands them to a real view, whose
 * Show adds the money to the state. It then restarts without collecting and compares the money.
 */
#include "Game/GameState.h"
#include "Game/OfflineGains.h"
#include "Harness/GameHarness.h"
#include "Platform/App/AppHost.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Time.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/OfflineProgress/OfflineProgressView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The game is closed while the welcome-back screen is still up: its gains were saved with the run, and the next
// start neither loses nor pays them again.
TEST(OfflineProgressRestartTest, QuittingWhileTheScreenIsUpKeepsTheGainsAndPaysThemOnce) {
    Harness::GameHarness game("OfflineViewRestart");
    game.Advance(2.0);
    game.Quit();
    game.Boot();
    game.Clock().SetDeviceUnixSeconds(Platform::Time::DeviceUnixSeconds() + 7200);
    // Drops records from the earlier start, so the single entry expected below belongs to the
    // 7200-second absence.
    game.Services.Ui.OfflineGainsShown.clear();
    game.Steps(10);
    ASSERT_EQ(game.Services.Ui.OfflineGainsShown.size(), 1u);
    const std::shared_ptr<Game::OfflineGains> gains = game.Services.Ui.OfflineGainsShown[0];
    ASSERT_GT(gains->Money, 0.0);

    Platform::Ui::Canvas& canvas = Platform::Ui::UiObjects::CreateCanvas(game.Host().Loop().GetScene(), "Screen");
    UI::OfflineProgress::OfflineProgressView& view =
        UI::OfflineProgress::OfflineProgressView::Create(canvas.GetGameObject());
    const double before = game.State().Money;
    view.Show(gains);
    const double booked = game.State().Money;
    EXPECT_DOUBLE_EQ(booked, before + gains->Money);
    game.Steps(5);

    // Emptied before the restart, because the first showing would otherwise still be listed and
    // hide whether a second one came.
    game.Services.Ui.OfflineGainsShown.clear();
    game.Restart();
    game.Steps(10);
    EXPECT_TRUE(game.Services.Ui.OfflineGainsShown.empty()) << "the absence is not paid a second time";
    EXPECT_DOUBLE_EQ(game.State().Money, booked) << "nothing lost";
}

} // namespace
