/*
 * Checks how remote configuration values travel from the backend's database to the game: Set
 * writes a value as an operator would, Start or Refetch followed by Pump brings it over, and the
 * controller then serves it. The fixture counts the announcements on the event bus and records
 * opened links, so the tests can tell a first fetch, a failed one and a repeated one apart. They
 * also cover the update prompt and the values kept between runs.
 */
#include "Backend/Admin.h"
#include "Backend/SqliteStorage.h"
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/TestBackend.h"
#include "Platform/Device/UrlOpener.h"
#include "Platform/Localization/Localization.h"
#include "Service/RemoteConfigControllerImpl.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RemoteConfigControllerTest : public ::testing::Test {
protected:
    // The event and the link handler are shared by the whole process, and both callbacks capture
    // this fixture. The destructor therefore has to take them back, or a later test would call
    // into a destroyed object.
    RemoteConfigControllerTest() {
        Platform::Localization::LoadLanguage("en");
        EventBus::OnRemoteConfigFetched.Add(this, [this] { ++fetched; });
        // Reports success and merely notes the address, so no browser is started.
        Platform::UrlOpener::SetHandlerForTests([this](std::string_view url) {
            opened = std::string(url);
            return true;
        });
    }
    ~RemoteConfigControllerTest() override {
        EventBus::OnRemoteConfigFetched.Remove(this);
        Platform::UrlOpener::SetHandlerForTests({});
    }
    // Writes straight to the backend's database file through a storage that is closed again on
    // return. The controller sees the value after its next completed fetch, not at once.
    void Set(const std::string& key, const std::string& value) {
        Backend::SqliteStorage storage(folder / "backend" / Backend::SqliteStorage::FileName);
        ASSERT_EQ(Backend::Admin(storage).SetConfig(key, value), "");
    }
    // Initialize begins the fetch, and its outcome arrives during Pump, so results may be checked
    // only after both.
    void Start() {
        controller.Initialize();
        backend.Pump();
    }

    Fakes::GameTestEnvironment env;
    std::filesystem::path folder = TestOutput::Folder();
    Fakes::TestBackend backend{folder, "device"};
    // Made from backend, and so declared after it.
    Service::RemoteConfigControllerImpl controller{backend.RemoteConfig};
    int fetched = 0;
    std::string opened;
};

TEST_F(RemoteConfigControllerTest, ANewerAndroidBuildIsAnnouncedByATechnicalFloaterWhosePopupLeadsToTheStore) {
    struct Case {
        int currentVersion;
        bool floater;
    };
    // The two numbers sit on either side of the limit: 1796 must stay quiet and 1797 must be
    // announced. The announcing case comes last because the code after the loop uses its floater.
    for (const Case c : {Case{1796, false}, Case{1797, true}}) {
        SCOPED_TRACE(c.currentVersion);
        // Leaves just the floaters of this round to be counted.
        env.Ui.TextFloaters.clear();
        Set("app_versions", R"({"Android":{"CurrentVersion":)" + std::to_string(c.currentVersion) +
                                R"(,"CurrentVersionString":"0.24.0","AdditionalText":"<b>new</b> {VERSION}"}})");
        backend.SignIn("player-1");
        Start();
        ASSERT_EQ(env.Ui.TextFloaters.size(), c.floater ? 1u : 0u);
    }
    const auto& floater = env.Ui.TextFloaters.back();
    EXPECT_EQ(floater.Type, Game::FloaterType::Technical);
    EXPECT_EQ(floater.Term, "Popups/AppUpdateFloater");
    // The tap is what opens the popup, so it has to come before the popup checks.
    EXPECT_TRUE(floater.OnTap());

    ASSERT_EQ(env.Ui.Popups.size(), 1u);
    const auto& popup = env.Ui.Popups.back();
    EXPECT_EQ(popup.Title, "Popups/AppUpdatePopupTitle");
    ASSERT_EQ(popup.Texts.size(), 1u);
    // {VERSION} is replaced before {ADD}: the one inside the additional text stays, and outside text is plain.
    EXPECT_NE(popup.Texts[0].find("0.24.0"), std::string::npos) << popup.Texts[0];
    EXPECT_NE(popup.Texts[0].find("<b>new</b> {VERSION}"), std::string::npos) << popup.Texts[0];
    // Marked as plain, the tags in the operators' text are shown as characters and not applied as
    // formatting.
    EXPECT_TRUE(popup.TextsArePlain);
    ASSERT_EQ(popup.Buttons.size(), 2u);
    EXPECT_EQ(popup.Buttons[0].Label, "Main/ButtonLater");
    EXPECT_EQ(popup.Buttons[1].Label, "Main/ButtonUpdate");
    // The store's page opens through the game's screens (the desktop's URL handler knows no store links).
    popup.Buttons[1].Action();
    EXPECT_EQ(env.Ui.StorePagesOpened, std::vector<std::string>{"market://details?id=com.velmora.game"});
    EXPECT_EQ(opened, "");
}

TEST_F(RemoteConfigControllerTest, FetchedIsAnnouncedAfterEveryActivationButNotAfterAFailedFetch) {
    Start();
    EXPECT_EQ(fetched, 0) << "nobody signed in: the fetch fails";
    EXPECT_TRUE(env.Logged("[FRC] fetch task canceled or faulted Unauthenticated"));

    backend.SignIn("player-1");
    Set("boost_item_sales", R"({"Sales":[]})");
    Start();
    Start();
    // The second Start brings the same values and still counts, while the failed fetch above added
    // nothing: 0 + 1 + 1 = 2.
    EXPECT_EQ(fetched, 2) << "also when nothing changed";
    EXPECT_EQ(controller.BoostItemSalesConfig(), std::optional<std::string>(R"({"Sales":[]})"));
    // The fallback of -1 tells a found value from a missing one: 180 and 3000 are known without
    // this test setting them, while the unknown key gives -1 back.
    EXPECT_EQ(controller.GetLong("cloud_sync_interval_seconds", -1), 180);
    EXPECT_EQ(controller.GetLong("nimbra_controls_price", -1), 3000);
    EXPECT_EQ(controller.GetLong("unknown", -1), -1);

    // The active values are kept for the next run, before any fetch of its own.
    Fakes::TestBackend nextRun{folder, "device"};
    // Uses the same folder and device name but calls neither Initialize nor Pump, so the value can
    // only come from what the earlier controller stored.
    Service::RemoteConfigControllerImpl next{nextRun.RemoteConfig};
    EXPECT_EQ(next.GetString("boost_item_sales"), std::optional<std::string>(R"({"Sales":[]})"));
}

// What the operators set while the game runs is taken at the next fetch: the sales are read again, and neither
// the update prompt nor the store's set-up (RemoteConfigFetched) of the start come twice.
TEST_F(RemoteConfigControllerTest, AFetchWhileTheGameRunsTakesTheNewValuesWithoutTheStartsPromptAgain) {
    backend.SignIn("player-1");
    Set("app_versions", R"({"Android":{"CurrentVersion":1797,"CurrentVersionString":"0.24.0","AdditionalText":""}})");
    Start();
    ASSERT_EQ(fetched, 1);
    ASSERT_EQ(env.Ui.TextFloaters.size(), 1u);
    // Not set yet, which makes the value after Refetch proof that the running game took it over.
    EXPECT_EQ(controller.BoostItemSalesConfig(), std::nullopt);

    Set("boost_item_sales", R"({"Sales":[]})");
    controller.Refetch();
    backend.Pump();
    EXPECT_EQ(controller.BoostItemSalesConfig(), std::optional<std::string>(R"({"Sales":[]})"));
    // Version 1797 is still configured, so a refetch that repeated the start's steps would raise
    // both this count and the number of floaters to 2.
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(env.Ui.TextFloaters.size(), 1u);
}

} // namespace
