/*
 * Runs the whole game through the harness to check the order of events when a purchase ends:
 * grant, save, then callback. The ceremony view is created directly on its own canvas, played with
 * one bought reward, and collected by a press and release.
 */
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Harness/GameHarness.h"
#include "Platform/App/AppHost.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/PointerData.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/RewardCeremony/RewardCeremonyView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// In the running game: a bought reward is applied and saved before the caller hears that the ceremony ended.
TEST(RewardCeremonySaveTest, APurchaseIsSavedBeforeTheCallbackRuns) {
    Harness::GameHarness game("CeremonyPurchaseSave");
    game.Steps(5);
    // A save that existed already would make the check inside the callback pass without the
    // purchase having written anything.
    ASSERT_FALSE(Game::Persistence::SavegameController::HasProgress());
    Platform::Ui::Canvas& canvas = Platform::Ui::UiObjects::CreateCanvas(game.Host().Loop().GetScene(), "Screen");
    auto& view = UI::RewardCeremony::RewardCeremonyView::Create(canvas.GetGameObject(), game.Services.Ui);

    Game::RewardModel model;
    model.RewardType = Game::RewardType::Premium;
    model.NumValue = 80.0;
    auto bought = Game::Reward::FromRewardModel(model, true);
    // Taken before Play, so that the callback can compare against the balance without the 80
    // bought.
    const int64_t premium = Game::Persistence::MetaState::Instance->Premium;
    int calls = 0;
    bool savedFirst = false;
    // The state is read inside the callback because only there does it prove the order. Read after
    // the ceremony, the same values would hold even if the save had come later than the call.
    view.Play({bought}, "com.kestrune9090.tumblor.1.xs", [&] {
        ++calls;
        savedFirst = Game::Persistence::SavegameController::HasProgress() &&
                     Game::Persistence::MetaState::Instance->Premium == premium + 80;
    });
    // A purchase opens without a hold, so a short wait and a single tap are enough. The following
    // 3 s leave time for the icon to land and the view to end.
    game.Advance(0.2);
    view.OnPointerDown(Platform::Ui::PointerData{});
    view.OnPointerUp(Platform::Ui::PointerData{});
    game.Advance(3.0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(savedFirst);
    // Here the view is switched off and stays in the scene, so it can still be found by name.
    EXPECT_FALSE(canvas.GetGameObject().Find("RewardCeremony")->ActiveSelf());
}

} // namespace
