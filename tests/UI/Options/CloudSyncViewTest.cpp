/*
 * Checks the options popup's cloud block in two ways. The first test feeds a table of plain inputs
 * to the static Describe and compares the texts it returns, so no scene or service is involved.
 * The second builds the main screen over two stub services, opens the popup through its button and
 * watches the status label follow a change of the stub's state. The stubs have to be registered
 * before the screen is built, and time has to run before a changed state can show.
 */
#include "UI/Options/CloudSyncView.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Service/AuthController.h"
#include "Service/Cloud/CloudControllerV2.h"
#include "UI/Options/MorePopupV2.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

#include <gtest/gtest.h>

namespace {

using Service::Cloud::CloudState;
using UI::Options::CloudSyncView;

TEST(CloudSyncViewTexts, ShowTheStatusAndTheOlderOfTheTwoSyncTimes) {
    // The expected strings below are the English ones, so the language has to be loaded before
    // Describe runs.
    ASSERT_TRUE(Platform::Localization::LoadLanguage("en"));
    struct Case {
        const char* name;
        CloudSyncView::Inputs inputs;
        bool image;
        const char* status;
        const char* lastSync;
    };
    // A fixed now keeps the ages exact: with times of now - 60 and now - 600 the older one counts,
    // 600 seconds, shown as 10m.
    const int64_t now = 1'700'000'000;
    const Case cases[] = {
        {"connected before any upload or report",
         {true, CloudState::Connected, 0, 0, now, 100.0, 40.0},
         true,
         "Cloud: Connected",
         "Last cloud sync: -"},
        {"an upload whose writes are not reported yet",
         {true, CloudState::Connected, now - 60, now - 600, now, 0, 0},
         true,
         "Cloud: Connected",
         "Last cloud sync: 10m"},
        {"connected, both reported",
         {true, CloudState::Connected, now - 180, now - 150, now, 0, 0},
         true,
         "Cloud: Connected",
         "Last cloud sync: 03m"},
        {"connected, the backend no longer answering",
         {true, CloudState::Connected, now - 180, now - 150, now, 0, 0, false},
         false,
         "Cloud: Signed in",
         "Last cloud sync: 03m"},
        {"signed in while connecting",
         {true, CloudState::Connecting, now - 60, now - 60, now, 0, 0},
         false,
         "Cloud: Signed in",
         "Not synced yet"},
        {"signed in in a conflict",
         {true, CloudState::Conflict, 0, 0, now, 0, 0},
         false,
         "Cloud: Signed in",
         "Not synced yet"},
        {"not signed in",
         {false, CloudState::Disconnected, 0, 0, now, 0, 0},
         false,
         "Cloud: Not signed in",
         "Not synced yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CloudSyncView::Texts texts = CloudSyncView::Describe(c.inputs);
        EXPECT_EQ(texts.showStatusImage, c.image);
        EXPECT_EQ(texts.status, c.status);
        EXPECT_EQ(texts.lastSync, c.lastSync);
    }
    // The last two numbers are seconds on one clock: 100 - 40 = 60 seconds since the local save,
    // shown as 01m. The line is filled in although nobody is signed in.
    const CloudSyncView::Texts saved = CloudSyncView::Describe({false, CloudState::Disconnected, 0, 0, now, 100, 40});
    EXPECT_EQ(saved.lastLocalSave, "Last saved on this device: 01m");
}

class StubAuth final : public Service::AuthController {
public:
    bool IsSignedIn() const override { return true; }
    const Platform::AuthUser* CurrentUser() const override { return nullptr; }
    void Authenticate() override {}
    void UpdateLoop(int64_t) override {}
};

class StubCloud final : public Service::Cloud::CloudControllerV2 {
public:
    void Sync(bool) override {}
    CloudState State() const override { return state; }
    int64_t LastSyncTimestamp() const override { return 0; }
    int64_t LastPendingWriteFinishedTimestampTimestamp() const override { return 0; }
    // Public so that the test can change it while the popup is open. It starts as Connecting,
    // which reads as "Signed in" for a signed-in player.
    CloudState state = CloudState::Connecting;
};

class CloudSyncViewTest : public UiFixture {};

TEST_F(CloudSyncViewTest, TheOptionsButtonOpensThePopupWhoseCloudBlockFollowsCloudSave) {
    StubAuth auth;
    StubCloud cloud;
    root.Use(Service::AuthController::Instance, &auth);
    root.Use(Service::Cloud::CloudControllerV2::Instance, &cloud);
    UI::UIController& ui = root.BuildMainScreen(GetScene());
    Frame();
    Platform::GameObject* more = GetScene().Find("MainScreen/MoreButton");
    ASSERT_NE(more, nullptr);
    more->GetComponent<Platform::Ui::Button>()->onClick.Invoke();
    Frame();

    UI::Options::MorePopupV2* popup = UI::Options::MorePopupV2::Current();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->CloudSync(), nullptr);
    EXPECT_EQ(popup->CloudSync()->StatusLabel()->Text(), "Cloud: Signed in");
    // Writing this field notifies nobody. The label can change only because State() is read again
    // while the frames below run.
    cloud.state = CloudState::Connected;
    Run(0.3);
    EXPECT_EQ(popup->CloudSync()->StatusLabel()->Text(), "Cloud: Connected");

    ui.OnBackButton();
    Frame();
    EXPECT_EQ(UI::Options::MorePopupV2::Current(), nullptr);
}

} // namespace
