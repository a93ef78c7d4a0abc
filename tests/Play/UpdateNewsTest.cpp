/*
 * Starts the game on a stored save with at least two queued update popups, opens the changelog
 * from the first and follows the queue through it: the generic popup hides while the changelog is
 * open and shows the next entry after the back button. The save has to lie in the data folder, and
 * the key and IV in the environment, before Boot runs.
 */
#include "Harness/GameHarness.h"

#include "Platform/Scene/GameObject.h"
#include "UI/Driving/UiDriver.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/Options/MorePopupOverlays.h"
#include "UI/Options/MorePopupV2.h"
#include "UI/UIController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path SourceRoot() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path();
}

// A save of version 61 queues the update popups of 0.22.2 and v0.23. The changelog of the first one is read on
// top, with the next popup waiting; its back button closes it, and the next popup follows.
TEST(UpdateNewsTest, TheChangelogOfAnUpdatePopupIsReadOnTopAndItsBackButtonLeadsToTheNextPopup) {
    setenv("VELMORA_SAVE_KEY", "fixture-save-key-0123456789abcde", 1);
    setenv("VELMORA_SAVE_IV", "fixture-save-iv-", 1);
    Harness::GameHarness game("UpdateNews", false);
    game.ConfigureTestCipher = false;
    game.UseMainScreen = true;
    // A fixed start time keeps the run from depending on the day it is made.
    game.StartUnixSeconds = 1602592000;
    std::filesystem::create_directories(game.DataFolder());
    std::filesystem::copy_file(SourceRoot() / "tests" / "Fixtures" / "Saves" / "v61-home.dat",
                               game.DataFolder() / "progress.dat_0", std::filesystem::copy_options::overwrite_existing);
    game.Boot();
    game.Advance(2.0);
    UI::UIController& ui = *UI::UIController::Instance;
    ASSERT_TRUE(ui.GenericPopupView()->IsShowing());
    // The popup on the screen still counts as queued. With 2 here, opening the changelog leaves 1,
    // and that one shows after the back button.
    const std::size_t queued = ui.QueuedGenericPopupCount();
    ASSERT_GE(queued, 2u) << "two update popups wait";

    game.Tap("MainScreen/GenericPopup/Panel/Buttons/Button");
    game.Advance(0.5);
    ASSERT_NE(UI::Options::MorePopupV2::Current(), nullptr);
    EXPECT_TRUE(UI::Options::MorePopupV2::Current()->TextOverlay()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(ui.GenericPopupView()->IsShowing()) << "the next popup waits while the changelog is read";
    EXPECT_EQ(ui.QueuedGenericPopupCount(), queued - 1);

    game.Tap("MainScreen/Popups/MorePopup/Panel/TextOverlay/BackButton");
    game.Advance(0.5);
    EXPECT_EQ(UI::Options::MorePopupV2::Current(), nullptr)
        << "the back button closed the changelog, not to the options";
    EXPECT_TRUE(ui.GenericPopupView()->IsShowing()) << "the next update popup came";
    game.Tap("MainScreen/GenericPopup/Panel/Buttons/Button2");
    game.Advance(0.5);
    game.Quit();
    // The environment belongs to the whole process, so the variables are removed again for the
    // tests that run after this one.
    unsetenv("VELMORA_SAVE_KEY");
    unsetenv("VELMORA_SAVE_IV");
}

} // namespace
