// Two installations of one player against a real velmora-backend on a loopback port: the first plays and syncs,
// the second restores its run by taps and plays on; and a backend that stops mid-play and comes back.

#include "AppController.h"
#include "Game/GameState.h"
#include "Game/Persistence/CloudProgressDocument.h"
#include "Game/Persistence/DailyPerks.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Harness/GameHarness.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Ui/Label.h"
#include "Server/BackendProcess.h"
#include "Service/AuthController.h"
#include "Service/Cloud/CloudControllerV2.h"
#include "TestOutput.h"
#include "Tools/ChildProcess.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/UIController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

using Tools::ChildProcess;

constexpr const char* PlayerId = "e2e-player-0123456789";

std::filesystem::path Script() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" /
           "cloud-restore.txt";
}

std::vector<ChildProcess::EnvChange> Installation() {
    return {{"VELMORA_PLAYER_ID", PlayerId},
            {"VELMORA_SAVE_KEY", "e2e-cloud-key-0123456789abcdefgh"},
            {"VELMORA_SAVE_IV", "e2e-cloud-iv-012"},
            {"VELMORA_BACKEND_URL", std::nullopt}};
}

double Number(const Platform::JsonValue& summary, const char* member) {
    const Platform::JsonValue* value = summary.Find(member);
    return value != nullptr ? value->AsDouble().value_or(-1.0) : -1.0;
}

std::string UserIdIn(const std::filesystem::path& dataFolder) {
    std::string bytes;
    if (!Platform::ReadWholeFile(dataFolder / "cloud-session.json", bytes)) {
        return {};
    }
    const auto session = Platform::JsonValue::Parse(bytes);
    const Platform::JsonValue* id = session ? session->Find("UserId") : nullptr;
    return id != nullptr && id->IsString() ? *id->AsString() : std::string();
}

// The cloud copy as the backend holds it, through the operators' command; null when there is none.
std::shared_ptr<Game::Persistence::Progress> CloudCopy(const std::filesystem::path& backendFolder,
                                                       const std::string& userId) {
    std::string output;
    if (Server::RunAdmin(backendFolder, {}, {"documents", "show", "progress/" + userId}, &output) != 0) {
        return nullptr;
    }
    auto progress = Game::Persistence::CloudProgressDocument::Read(output, 1);
    if (progress == nullptr || !progress->DeserializeStates()) {
        return nullptr;
    }
    return progress;
}

TEST(CloudRestoreEndToEndTest, ASecondInstallationRestoresTheFirstOnesRunByTapsAndPlaysOnFromItsLevel) {
    ASSERT_TRUE(std::filesystem::exists(Script())) << Script();
    const std::filesystem::path root = TestOutput::Folder();
    Server::BackendProcess backend(root / "backend");
    ASSERT_TRUE(backend.Started()) << backend.Error();

    // Installation A: a new run, played long enough for two syncs after the first upload.
    const ChildProcess::Result a = ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                                                     {"--seconds", "400", "--start-time", "1700000000", "--data-dir",
                                                      (root / "a").string(), "--backend", backend.Url()},
                                                     Installation(), 300.0);
    ASSERT_EQ(a.status, 0) << a.err;
    const std::string userId = UserIdIn(root / "a");
    ASSERT_FALSE(userId.empty());
    const auto synced = CloudCopy(root / "backend", userId);
    ASSERT_NE(synced, nullptr) << "A's run reached the cloud";
    const int cloudLevel = synced->DefaultGameState->CurrentLevel;
    EXPECT_GT(cloudLevel, 1) << "A's later progress was synced, not only its first start";
    EXPECT_EQ(synced->StartTimestamp, 1700000000);

    // Installation B: the same player on a fresh data folder, its device clock a day behind; it restores by taps.
    const ChildProcess::Result b = ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                                                     {"--script", Script().string(), "--start-time", "1699913600",
                                                      "--data-dir", (root / "b").string(), "--backend", backend.Url()},
                                                     Installation(), 300.0);
    ASSERT_EQ(b.status, 0) << b.err;
    const auto summary = Platform::JsonValue::Parse(b.out);
    ASSERT_TRUE(summary.has_value()) << b.out;
    EXPECT_EQ(UserIdIn(root / "b"), userId) << "one player, one cloud user";
    EXPECT_GE(Number(*summary, "level"), cloudLevel) << b.out;
    EXPECT_GE(Number(*summary, "maxLevel"), synced->DefaultGameState->MaxLevelReached) << b.out;
    const auto after = CloudCopy(root / "backend", userId);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->StartTimestamp, 1700000000) << "B plays A's run: the cloud still holds that save";
}

TEST(CloudRestoreEndToEndTest, ABackendThatStopsMidPlayLosesNothingAndTheKeptWriteArrivesWhenItIsBack) {
    const std::filesystem::path root = TestOutput::Folder();
    auto backend = std::make_unique<Server::BackendProcess>(root / "backend");
    ASSERT_TRUE(backend->Started()) << backend->Error();
    const int port = backend->Port();
    setenv("VELMORA_PLAYER_ID", PlayerId, 1);

    Harness::GameHarness game("BackendOutage", false);
    game.Services.LeaveOnlineToTheGame(backend->Url());
    game.UseMainScreen = true;
    game.Boot();
    game.Advance(10.0);
    ASSERT_NE(Service::AuthController::Instance, nullptr);
    const std::string userId = Service::AuthController::Instance->CurrentUserId();
    ASSERT_FALSE(userId.empty());
    ASSERT_EQ(Service::Cloud::CloudControllerV2::Instance->State(), Service::Cloud::CloudState::Connected);
    // The options stay open on the cloud status meanwhile.
    game.Tap("MainScreen/MoreButton");
    game.Advance(1.0);
    const auto status = [&game] {
        return game.Find("MainScreen/Popups/MorePopup/Panel/Views/Rows/CloudSyncView/Status")
            .GetComponent<Platform::Ui::Label>()
            ->Text();
    };
    EXPECT_EQ(status(), "Cloud: Connected");

    // Down for a while: the sync at 180 s cannot reach it; play goes on, and the status no longer claims a
    // connection (from the failed call itself, nothing more is sent to find out).
    ASSERT_TRUE(backend->Stop());
    game.Advance(200.0);
    const int levelWhileDown = game.State().CurrentLevel;
    EXPECT_GT(levelWhileDown, 1);
    EXPECT_EQ(Service::Cloud::CloudControllerV2::Instance->State(), Service::Cloud::CloudState::Connected);
    EXPECT_EQ(status(), "Cloud: Signed in") << "the backend did not answer the last sync";

    // Back on the same address: the kept write is sent again and lands, with the progress made meanwhile.
    backend = std::make_unique<Server::BackendProcess>(root / "backend", std::vector<std::string>{}, port);
    ASSERT_TRUE(backend->Started()) << backend->Error();
    game.Advance(130.0);
    EXPECT_EQ(status(), "Cloud: Connected") << "the backend answers again";
    const auto cloud = CloudCopy(root / "backend", userId);
    ASSERT_NE(cloud, nullptr);
    EXPECT_GE(cloud->DefaultGameState->CurrentLevel, levelWhileDown);
    EXPECT_GE(game.State().CurrentLevel, levelWhileDown) << "no progress was lost";
    game.Quit();
    unsetenv("VELMORA_PLAYER_ID");
}

// A new day counted by a fresh installation just before it restores the cloud's run: the restored run keeps that
// day's perk, which the backend will not count again.
TEST(CloudRestoreEndToEndTest, TheDayAFreshInstallationCountedBeforeTheRestoreKeepsItsPerk) {
    const std::filesystem::path root = TestOutput::Folder();
    setenv("VELMORA_PLAYER_ID", "e2e-perk-player-0123", 1);
    // Game time passes until the condition holds, the backend's answers coming in real time meanwhile.
    const auto advanceUntil = [](Harness::GameHarness& game, double seconds, const std::function<bool()>& done) {
        for (double waited = 0.0; waited < seconds && !done(); waited += 1.0) {
            game.Advance(1.0);
        }
        return done();
    };
    int numberedDay = 0;
    {
        Server::BackendProcess backend(root / "backend");
        ASSERT_TRUE(backend.Started()) << backend.Error();
        // The first installation hears of the day, claims its perk and syncs.
        Harness::GameHarness first("FirstInstallation", false);
        first.Services.LeaveOnlineToTheGame(backend.Url());
        first.Boot();
        const auto perks = [] { return Game::Persistence::MetaState::Instance->DailyPerks; };
        ASSERT_TRUE(advanceUntil(first, 30.0, [&] { return perks()->HasNewDailyPerk; }))
            << "the backend counted the first day";
        numberedDay = perks()->NumberedDay;
        perks()->HasNewDailyPerk = false;
        perks()->HasNewPremiumPerk = false;
        perks()->UnlockedDailyPerks = 1;
        const std::string userId = Service::AuthController::Instance->CurrentUserId();
        bool synced = false;
        for (int sync = 0; sync < 12 && !synced; ++sync) {
            first.Advance(30.0);
            const auto cloud = CloudCopy(root / "backend", userId);
            synced = cloud != nullptr && cloud->MetaState != nullptr && cloud->MetaState->DailyPerks != nullptr &&
                     cloud->MetaState->DailyPerks->UnlockedDailyPerks == 1;
        }
        ASSERT_TRUE(synced) << "the claimed perk reached the cloud";
        first.Quit();
    }
    // A day later by the backend's clock, a fresh installation of the same player restores by taps.
    Server::BackendProcess backend(root / "backend", {"--clock-offset", "86400"});
    ASSERT_TRUE(backend.Started()) << backend.Error();
    Harness::GameHarness second("SecondInstallation", false);
    second.Services.LeaveOnlineToTheGame(backend.Url());
    second.UseMainScreen = true;
    second.Boot();
    const auto popupShowing = [] { return UI::UIController::Instance->GenericPopupView()->IsShowing(); };
    ASSERT_TRUE(advanceUntil(second, 60.0, [&] {
        return popupShowing() && Game::Persistence::MetaState::Instance->DailyPerks->HasNewDailyPerk;
    })) << "the fresh installation heard of the new day, and the restore is offered";
    second.Tap("MainScreen/GenericPopup/Panel/Buttons/Button");
    second.Advance(1.0);
    second.Tap("MainScreen/GenericPopup/Panel/Buttons/Button2");
    ASSERT_TRUE(advanceUntil(second, 30.0, [] {
        return Game::Persistence::MetaState::Instance->DailyPerks->UnlockedDailyPerks == 1;
    })) << "the cloud's run was restored";
    const Game::Persistence::DailyPerks& restored = *Game::Persistence::MetaState::Instance->DailyPerks;
    EXPECT_TRUE(restored.HasNewDailyPerk) << "the new day's perk waits";
    EXPECT_TRUE(restored.HasNewDailyAdOffer);
    EXPECT_EQ(restored.NumberedDay, numberedDay + 1);
    second.Quit();
    unsetenv("VELMORA_PLAYER_ID");
}

} // namespace
