/*
 * Checks the achievements list from both ends: which rows the game's social controller hands to
 * the interface when the progress popup's button is tapped, and how the overlay draws given rows
 * and closes. The first test reads the rows from env.Ui.AchievementOverlays; the second builds its
 * rows by hand and looks at labels and pixels. The game services answer through a queue held by
 * the fixture, so a request has no outcome until the test calls Answer. Stored step counts live in
 * the preferences, and an environment variable makes the sign-in fail.
 */
#include "UI/Achievements/AchievementsOverlay.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/SocialController.h"
#include "Game/SocialControllerImpl.h"
#include "Platform/GameServices/GameServices.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Graphic.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Service/Achievements/AchievementsControllerImpl.h"
#include "UI/Progress/ProgressTestScreen.h"
#include "UI/ScreenPicture.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using UI::Achievements::AchievementsOverlay;

class AchievementsOverlayTest : public ProgressTestScreen {
protected:
    // The overlay is reached through a static accessor, and the variable belongs to the whole
    // process, so both would carry over into the next test if this one stopped half-way. The
    // overlay is hidden while the base fixture is still up.
    void TearDown() override {
        if (AchievementsOverlay* overlay = AchievementsOverlay::Shown()) {
            overlay->Hide();
        }
        unsetenv(Platform::GameServices::SignInVariable.data());
        ProgressTestScreen::TearDown();
    }
    // The game services' answers run when the test pumps them, as the main thread's queue would.
    void Answer() {
        // The queue is swapped out before the tasks run, because a task may post another one, and
        // growing the vector during the loop would invalidate its iterators. Tasks posted
        // meanwhile wait for the next Answer.
        std::vector<std::function<void()>> due;
        due.swap(posted);
        for (const auto& task : due) {
            task();
        }
    }
    // Returns an empty text for an object that is not found, after recording the failure. An
    // object that is found must carry a Label.
    std::string Text(const std::string& path) {
        Platform::GameObject* object = Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr ? object->GetComponent<Platform::Ui::Label>()->Text() : std::string();
    }

    // Filled by the callback passed to each GameServices. As a member of the fixture it outlives
    // those services, which last for one case each.
    std::vector<std::function<void()>> posted;
};

TEST_F(AchievementsOverlayTest, TheProgressPopupsButtonOpensTheListWithTheStepsTheGameServicesCounted) {
    // The list is expected to pick these counts up from the preferences: the 4 appears as 4 of 10,
    // and the 1 completes the first video achievement.
    Platform::Preferences::SetInt("gs.achievement.velmora_reach_level_1", 4);
    Platform::Preferences::SetInt("gs.achievement.velmora_watch_ads_1", 1);
    // Five of the hundred videos of the second video achievement: one step on the console, counted in the list.
    env.Meta().NumAdsWatched = 5;
    // A count past the console's steps (counted by an older build) shows as complete, not beyond.
    Platform::Preferences::SetInt("gs.achievement.velmora_clear_three_events", 7);
    struct Case {
        const char* name;
        bool signedInBefore;
        bool signInFails;
        bool listed;
    };
    const Case cases[] = {
        {"signed in", true, false, true},
        {"signed out, the sign-in asked for succeeds", false, false, true},
        {"signed out, the sign-in fails", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variable is set or removed in each case, so the outcome does not depend on the case
        // before.
        if (c.signInFails) {
            setenv(Platform::GameServices::SignInVariable.data(), "fail", 1);
        } else {
            unsetenv(Platform::GameServices::SignInVariable.data());
        }
        Platform::GameServices services([this](std::function<void()> task) { posted.push_back(std::move(task)); });
        auto& social = GetScene().CreateObject("SocialController").AddComponent<Game::SocialControllerImpl>(services);
        env.Install<Game::SocialController>(Game::SocialController::Instance, &social);
        // Authenticate gets an empty argument here, so running its answer signs the services in
        // but does not reach the controller; the controller is told of the success by hand.
        if (c.signedInBefore) {
            services.Authenticate({});
            Answer();
            social.OnAuthenticated(true, "");
        }
        // Emptied so that the size check below counts only what this case's tap opened.
        env.Ui.AchievementOverlays.clear();
        UI::Progress::ProgressPopup* popup = UI::Progress::ProgressPopup::ShowSoulballsPopup(env.Ui);
        ASSERT_NE(popup, nullptr);
        Frame();
        Platform::Ui::PointerDispatcher pointers(*canvas);
        Tap(pointers, "Popups/ProgressPopup/Panel/Pages/Restart/ResetTab/AchievementsButton");
        // Delivers the answer to whatever the tap asked of the services, such as the sign-in in
        // the two signed-out cases. The overlay is looked for only after this.
        Answer();
        ASSERT_EQ(env.Ui.AchievementOverlays.size(), 1u);
        const auto& shown = env.Ui.AchievementOverlays[0];
        EXPECT_EQ(shown.SignedIn, c.listed);
        if (c.listed) {
            const auto& table = Service::Achievements::AchievementsControllerImpl::Table();
            // The rows follow the controller's table in number and order, which is why fixed
            // indices such as 8 and 14 can be used below.
            ASSERT_EQ(shown.Rows.size(), table.size());
            EXPECT_EQ(shown.Rows[0].NameTerm, "Achievements/ReachLevel1");
            EXPECT_EQ(shown.Rows[0].Steps, 4);
            EXPECT_EQ(shown.Rows[0].MaxSteps, 10);
            EXPECT_EQ(shown.Rows[8].NameTerm, "Achievements/ClearThreeEvents");
            // The stored 7 is capped at this achievement's 3 steps.
            EXPECT_EQ(shown.Rows[8].Steps, 3);
            EXPECT_EQ(shown.Rows[14].NameTerm, "Achievements/WatchAds1");
            EXPECT_EQ(shown.Rows[14].Steps, shown.Rows[14].MaxSteps) << "unlocked on the console";
            EXPECT_EQ(shown.Rows[15].NameTerm, "Achievements/WatchAds2");
            // The 5 comes from NumAdsWatched, the game's own count, since no step count was stored
            // for this achievement.
            EXPECT_EQ(shown.Rows[15].Steps, 5);
            EXPECT_EQ(shown.Rows[15].MaxSteps, 100);
            EXPECT_EQ(shown.Rows[1].Steps, 0);
        } else {
            // A failed sign-in still opens the overlay, marked as signed out and without rows.
            EXPECT_TRUE(shown.Rows.empty());
        }
        UI::Progress::ProgressPopup::HideProgressPopup();
        // The controller was built on services, which is local to this pass of the loop, so it is
        // destroyed and a frame is run before services goes away.
        social.GetGameObject().Destroy();
        Frame();
    }
}

TEST_F(AchievementsOverlayTest, TheOverlayDrawsEachRowsStepsAndClosesByItsButtonOrTheBackKey) {
    canvas->SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
    // One row for each look of a bar: partly filled, empty and complete.
    const std::vector<Game::AchievementOverlayRow> rows{
        {"Achievements/ReachLevel1", 5, 10},
        {"Achievements/ReachLevel2", 0, 10},
        {"Achievements/WatchAds1", 1, 1},
    };
    AchievementsOverlay* overlay = AchievementsOverlay::Show(env.Ui, rows, true);
    ASSERT_NE(overlay, nullptr);
    Frame();
    EXPECT_EQ(Text("Popups/AchievementsOverlay/Panel/Rows/Row0/Name"), "Reach level 150");
    EXPECT_EQ(Text("Popups/AchievementsOverlay/Panel/Rows/Row0/State"), "5 / 10");
    // Once the steps reach the maximum, here 1 of 1, the word replaces the count.
    EXPECT_EQ(Text("Popups/AchievementsOverlay/Panel/Rows/Row2/State"), "Unlocked");

    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("achievements-overlay.png");
    const auto bar = [this](int row) {
        return Find("Popups/AchievementsOverlay/Panel/Rows/Row" + std::to_string(row) + "/Bar")
            ->GetComponent<Platform::Ui::RectTransform>()
            ->WorldBounds();
    };
    // Compares the pixel at a point with the expected colour after the same rounding to bytes as
    // Quantize does, allowing 6 levels of difference in each of red, green and blue.
    const auto near = [&picture](Platform::Vec2 at, Platform::ColorF expected, const char* what) {
        const Platform::Color c = Platform::Ui::Graphic::Quantize(expected);
        const uint8_t* p = picture.At(at);
        EXPECT_NEAR(p[0], c.r, 6) << what;
        EXPECT_NEAR(p[1], c.g, 6) << what;
        EXPECT_NEAR(p[2], c.b, 6) << what;
    };
    // Half of the first bar is filled, the second is empty, the unlocked one full in its own colour.
    const Platform::Ui::UiRect half = bar(0);
    // With 5 of 10 steps the fill ends at half the width, so samples at a quarter and at three
    // quarters lie clear of the edge on either side.
    near({half.x + half.width * 0.25f, half.y + half.height / 2}, AchievementsOverlay::ProgressColor, "filled half");
    near({half.x + half.width * 0.75f, half.y + half.height / 2}, AchievementsOverlay::EmptyColor, "empty half");
    const Platform::Ui::UiRect none = bar(1);
    near({none.x + none.width * 0.25f, none.y + none.height / 2}, AchievementsOverlay::EmptyColor, "nothing yet");
    const Platform::Ui::UiRect full = bar(2);
    // Sampled close to the right end, where a bar that is only partly filled would still show the
    // empty colour.
    near({full.x + full.width * 0.9f, full.y + full.height / 2}, AchievementsOverlay::UnlockedColor, "unlocked");
    EXPECT_GT(
        picture.BrightPixelsIn(
            Find("Popups/AchievementsOverlay/Panel/Title")->GetComponent<Platform::Ui::RectTransform>()->WorldBounds()),
        100)
        << "the title is drawn";

    // Shown again it replaces the open one; the back key then closes it, as the close button does.
    ASSERT_NE(AchievementsOverlay::Show(env.Ui, rows, false), nullptr);
    Frame();
    EXPECT_EQ(popups->Children().size(), 1u);
    // The rows are passed in this time too, but with the signed-out flag the request to sign in
    // must be there.
    EXPECT_EQ(Text("Popups/AchievementsOverlay/Panel/Rows/SignedOut"),
              "Sign in to the game services to see your achievements.");
    env.Ui.OnBackButton();
    Frame();
    EXPECT_EQ(AchievementsOverlay::Shown(), nullptr);
    // Closing must also take the overlay off the back stack, or a later press of the back key
    // would go to an overlay that is gone.
    EXPECT_TRUE(env.Ui.BackButtonStack().empty());
    // Opened once more for the close button. The frame before the tap lets the new overlay be laid
    // out, and the one after it lets the closed one leave the popups.
    AchievementsOverlay::Show(env.Ui, rows, true);
    Frame();
    Platform::Ui::PointerDispatcher pointers(*canvas);
    Tap(pointers, "Popups/AchievementsOverlay/Panel/CloseButton");
    Frame();
    EXPECT_EQ(AchievementsOverlay::Shown(), nullptr);
    EXPECT_TRUE(popups->Children().empty());
}

} // namespace
