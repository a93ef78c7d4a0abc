#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/TestBackend.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/CloudProgressDocument.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Run.h"
#include "Platform/Backend/AuthUser.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/Preferences.h"
#include "Service/AuthController.h"
#include "Service/Cloud/CloudControllerV2Impl.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

using Game::Persistence::CloudProgressDocument;
using Game::Persistence::Progress;
using Service::Cloud::CloudControllerV2Impl;
using Service::Cloud::CloudState;

// The sign-in as cloud save reads it: whoever the installation's backend session holds.
class SessionAuth final : public Service::AuthController {
public:
    // Keeps only a reference and asks the session on each call, so a sign-in or sign-out shows at
    // once. The session's owner must therefore outlive this object.
    explicit SessionAuth(Platform::Backend::BackendAuth& auth) : auth_(auth) {}
    bool IsSignedIn() const override { return auth_.CurrentUser() != nullptr; }
    const Platform::AuthUser* CurrentUser() const override { return auth_.CurrentUser(); }
    // Does nothing, because the tests sign in through the backend and raise the auth event
    // themselves.
    void Authenticate() override {}
    void UpdateLoop(int64_t) override {}

private:
    Platform::Backend::BackendAuth& auth_;
};

// One installation playing a new save, cloud save over the real backend in the test's folder, and a second
// installation of the same player beside it. The clock moves only when the test says so.
class CloudSaveTest : public ::testing::Test {
protected:
    // The members, the controller among them, are already built when this body runs. Language,
    // preferences, the run and the auth instance only have to be in place before the first auth
    // event or sync.
    CloudSaveTest() {
        Platform::Localization::LoadLanguage("en");
        Platform::Preferences::Open(folder / "prefs.json");
        Game::Run::Begin(Progress::GetInitialProgress());
        env.Install(Service::AuthController::Instance, &auth);
    }
    ~CloudSaveTest() override { Platform::Preferences::ResetForTests(); }

    // Signs in and connects in one go. Tests that need a foreign copy in place first do these
    // steps by hand, with the upload between the sign-in and the event.
    void SignIn() {
        userId = device.SignIn("player-1");
        EventBus::AuthStateChanged(device.Auth.CurrentUser(), true);
        device.Pump();
    }
    Progress& Local() { return *Game::Run::Root(); }
    // Depends on `userId`, so it names the player's document only after a test has stored the id
    // that a sign-in returned.
    std::string Path() const { return "progress/" + userId; }
    // What the cloud holds, read back into a whole save; null when nothing is there.
    std::shared_ptr<Progress> Cloud() {
        // Signs the second installation in on first use only, so tests can call this repeatedly or
        // after OtherInstallationUploads.
        if (other.Auth.CurrentUser() == nullptr) {
            other.SignIn("player-1");
        }
        const auto document = other.Read(Path());
        if (!document) {
            return nullptr;
        }
        std::shared_ptr<Progress> progress = CloudProgressDocument::Read(document->Bytes, document->UpdateTimeMs);
        if (progress != nullptr) {
            // The document carries the states as text, so they must be parsed before a test can
            // look at `DefaultGameState`. Text that does not parse fails the test here, but the
            // save is still returned.
            EXPECT_TRUE(progress->DeserializeStates());
        }
        return progress;
    }
    // The second installation writes its save: another start time (unless given) at the level given.
    void OtherInstallationUploads(int level, int64_t startTimestamp, int64_t clientSync) {
        other.SignIn("player-1");
        auto progress = Progress::GetInitialProgress();
        progress->StartTimestamp = startTimestamp;
        progress->LastClientSyncTimestamp = clientSync;
        // `userId` must already be set, since both the owner written here and the document's path
        // come from it.
        progress->CloudUserId = userId;
        progress->DefaultGameState->CurrentLevel = level;
        // The level was set on the live state object. It has to be turned into the serialized text
        // before the document is written, or the upload would not carry it.
        progress->SerializeStates();
        other.Write(Path(), CloudProgressDocument::Write(*progress));
    }
    // The button of the popup on show whose label holds `label` (a copy: the popups move as new ones come).
    void Press(std::string label) {
        ASSERT_FALSE(env.Ui.Popups.empty());
        for (const auto& button : env.Ui.Popups.back().Buttons) {
            if (button.Label.find(label) != std::string::npos) {
                // Copied before the call, because the action may open another popup. That can make
                // the vector reallocate and destroy the function object while it is still running.
                const std::function<void()> action = button.Action;
                if (action) {
                    action();
                }
                device.Pump();
                return;
            }
        }
        FAIL() << "no button " << label;
    }
    // Replays the recorded calls, where the last Pause or Unpause decides and other calls leave
    // the result as it was. It does not count nesting: Pause, Pause, Unpause gives not paused.
    bool Paused() const {
        const auto& calls = env.GameController.Calls;
        int depth = 0;
        for (const std::string& call : calls) {
            depth = call == "Pause" ? 1 : call == "Unpause" ? 0 : depth;
        }
        return depth == 1;
    }
    // Counts PUT requests by method and not by their answer, and only those of `device`. Writes by
    // the second installation do not disturb the number.
    std::size_t Uploads() const {
        std::size_t count = 0;
        for (const auto& request : device.Requests) {
            count += request.Method == "PUT" ? 1u : 0u;
        }
        return count;
    }

    Fakes::GameTestEnvironment env;
    std::filesystem::path folder = TestOutput::Folder();
    Fakes::TestBackend device{folder, "device"};
    Fakes::TestBackend other{folder, "other"};
    // Order matters from here: `auth` and `cloud` are built from parts of `device`, so they must
    // be declared after it. Destruction then runs in reverse and takes them down first.
    SessionAuth auth{device.Auth};
    CloudControllerV2Impl cloud{device.Documents};
    std::string userId;
};

TEST_F(CloudSaveTest, TheCrashReportNamesBothAccountsOnceSignedInAndOnlyItsOwnerReadsIt) {
    const std::filesystem::path logFolder = TestOutput::Folder() / "crash-report";
    std::filesystem::create_directories(logFolder);
    Platform::Log::ClearMetadataForTests();
    ASSERT_TRUE(Platform::Log::OpenFile(logFolder));
    SignIn();
    Platform::Log::Close();
    Platform::Log::ClearMetadataForTests();
    std::string text;
    ASSERT_TRUE(Platform::ReadWholeFile(logFolder / Platform::Log::FileName, text));
    EXPECT_NE(text.find("[Metadata] CloudUserId: " + userId + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Metadata] LegacyUserId: " + Game::GameState::Instance->LegacyUserId + "\n"),
              std::string::npos)
        << text;
    struct stat status {};
    ASSERT_EQ(::stat((logFolder / Platform::Log::FileName).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(CloudSaveTest, WithNoCloudCopyTheFirstConnectionUploadsTheLocalSaveAndConnects) {
    const int64_t start = Local().StartTimestamp;
    SignIn();

    EXPECT_EQ(cloud.State(), CloudState::Connected);
    EXPECT_EQ(Local().CloudUserId, userId);
    // Read through the second installation, so this checks what the backend really stored and not
    // what the controller remembers.
    const auto copy = Cloud();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->StartTimestamp, start);
    EXPECT_EQ(copy->CloudUserId, userId);
    EXPECT_EQ(copy->LastSessionStartTimestamp, Fakes::GameTestEnvironment::Now);
    EXPECT_GT(copy->LastSyncTimestamp.value_or(0), 0);
    EXPECT_EQ(cloud.LastSyncTimestamp(), Fakes::GameTestEnvironment::Now);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(env.Ui.Popups.empty());
}

// The steps share one running clock, and each advance is counted from the step before. The forced
// upload restarts the interval: it goes at 190 s, and the last step at 369 s is 179 s after it, so
// nothing is sent. Counted from the unforced upload at 180 s, 189 s would have passed and one
// would go.
TEST_F(CloudSaveTest, SyncsEvery180SecondsAtTheEarliestAndAtOnceWhenForcedButNeverTwiceAtATime) {
    SignIn();
    const std::size_t first = Uploads();
    struct Step {
        double advance;
        bool force;
        std::size_t newUploads;
    };
    // The first upload was at Now: 179 s later nothing goes, at 180 s it does; forced goes at once.
    const Step steps[] = {{179.0, false, 0}, {1.0, false, 1}, {10.0, false, 0}, {0.0, true, 1}, {179.0, false, 0}};
    std::size_t expected = first;
    for (const Step& step : steps) {
        env.Clock.Advance(step.advance);
        cloud.Sync(step.force);
        device.Pump();
        expected += step.newUploads;
        EXPECT_EQ(Uploads(), expected) << "after " << step.advance << " s, forced " << step.force;
    }

    // A forced sync while an upload is on its way does nothing; the stored time is the one the upload started at.
    env.Clock.Advance(200.0);
    const int64_t started = env.Clock.DeviceUnixSeconds();
    // Without a pump the upload stays on its way, which is what lets the next call find a sync
    // running.
    cloud.Sync(false);
    EXPECT_TRUE(cloud.IsSyncing());
    cloud.Sync(true);
    // The 30 s pass between start and answer, so a time taken at completion would differ from
    // `started` and fail the check below.
    env.Clock.Advance(30.0);
    device.Pump();
    EXPECT_EQ(Uploads(), expected + 1);
    EXPECT_EQ(cloud.LastSyncTimestamp(), started);
    EXPECT_FALSE(cloud.IsSyncing());
}

// An upload the backend could not commit (its disk full, its database failing or away) is a failed upload: the
// sync is not counted, the write is kept and sent again on the retry clock, and once it lands the cloud holds it.
TEST_F(CloudSaveTest, AnUploadTheBackendCouldNotCommitIsKeptAndSentAgainUntilItLands) {
    const std::pair<int, const char*> answers[] = {{507, "ResourceExhausted"}, {500, "Internal"}, {503, "Unavailable"}};
    SignIn();
    for (const auto& [status, name] : answers) {
        SCOPED_TRACE(status);
        int refusals = 1;
        device.Override =
            [&refusals, status = status, name = name](
                const Platform::Backend::BackendRequest& request) -> std::optional<Platform::Backend::BackendResponse> {
            if (request.Method != "PUT" || refusals == 0) {
                return std::nullopt;
            }
            --refusals;
            Platform::Backend::BackendResponse failed;
            failed.Status = status;
            failed.Body = std::string(R"({"error":{"status":")") + name + R"(","message":"not written"}})";
            return failed;
        };
        env.Clock.Advance(200.0);
        const int64_t attempt = env.Clock.DeviceUnixSeconds();
        const int64_t lastSync = cloud.LastSyncTimestamp();
        Local().DefaultGameState->CurrentLevel += 1;
        const int level = Local().DefaultGameState->CurrentLevel;
        cloud.Sync(false);
        device.Pump();
        EXPECT_EQ(refusals, 0);
        EXPECT_EQ(cloud.LastSyncTimestamp(), lastSync) << "a failed upload is no sync";
        EXPECT_TRUE(device.Documents.HasPendingWrites()) << "the write is kept";
        EXPECT_NE(Cloud()->DefaultGameState->CurrentLevel, level);

        const std::size_t sent = Uploads();
        env.Clock.Advance(5.0);
        device.Pump();
        EXPECT_EQ(Uploads(), sent + 1) << "sent again 5 s later";
        EXPECT_FALSE(device.Documents.HasPendingWrites());
        EXPECT_EQ(Cloud()->DefaultGameState->CurrentLevel, level);
        EXPECT_EQ(cloud.LastSyncTimestamp(), attempt);
        EXPECT_EQ(cloud.State(), CloudState::Connected);
    }
}

TEST_F(CloudSaveTest, AnotherSavesCopyPausesTheGameAndOffersBothStartDates) {
    userId = device.SignIn("player-1");
    OtherInstallationUploads(42, Fakes::GameTestEnvironment::Now - 86400, 5);
    EventBus::AuthStateChanged(device.Auth.CurrentUser(), true);
    device.Pump();

    EXPECT_EQ(cloud.State(), CloudState::Conflict);
    EXPECT_TRUE(Paused());
    ASSERT_EQ(env.Ui.Popups.size(), 1u);
    const Game::GenericPopupContent popup = env.Ui.Popups.back();
    EXPECT_EQ(popup.Title, "Popups/AccountRestorePopupTitle");
    ASSERT_EQ(popup.Buttons.size(), 2u);
    EXPECT_FALSE(popup.Buttons[0].LabelIsTerm);
    // The dates are the saves' starts, and the buttons say so: a fresh installation is not the newer save.
    EXPECT_EQ(popup.Buttons[0].Label,
              "Use the cloud\nstarted " + Game::Format::Date(Fakes::GameTestEnvironment::Now - 86400));
    EXPECT_EQ(popup.Buttons[1].Label, "Keep local\nstarted " + Game::Format::Date(Local().StartTimestamp));

    // Back from a confirmation shows the choice again, for the same cloud copy.
    Press(popup.Buttons[0].Label);
    EXPECT_EQ(env.Ui.Popups.back().Title, "Popups/AccountRestoreConfirmationPopupTitle");
    Press("Main/ButtonBack");
    EXPECT_EQ(env.Ui.Popups.back().Title, "Popups/AccountRestorePopupTitle");
    EXPECT_EQ(env.Ui.Popups.back().Buttons[0].Label, popup.Buttons[0].Label);
}

TEST_F(CloudSaveTest, RestoreFromCloudReplacesTheRunWithTheCloudCopyAndConnects) {
    userId = device.SignIn("player-1");
    OtherInstallationUploads(42, Fakes::GameTestEnvironment::Now - 86400, 5);
    EventBus::AuthStateChanged(device.Auth.CurrentUser(), true);
    device.Pump();
    // Holding the old root keeps it alive, so a new save cannot land on the same address and the
    // pointer comparison below is meaningful.
    const std::shared_ptr<Progress> before = Game::Run::Root();

    Press(env.Ui.Popups.back().Buttons[0].Label);
    Press("Main/ButtonYes");

    EXPECT_NE(Game::Run::Root(), before);
    EXPECT_EQ(Local().StartTimestamp, Fakes::GameTestEnvironment::Now - 86400);
    EXPECT_EQ(Game::GameState::Instance->CurrentLevel, 42);
    EXPECT_EQ(cloud.State(), CloudState::Connected);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(env.GameController.Calls.back(), "Unpause");
    // Searched for anywhere in the list, because the reset comes before the Unpause that must be
    // the last call.
    EXPECT_NE(std::find(env.GameController.Calls.begin(), env.GameController.Calls.end(), "ResetToGameState"),
              env.GameController.Calls.end());
    EXPECT_EQ(env.Ui.Banderoles.back(), "Popups/AccountRestoreBanderoleCloudRestored");

    // The restored copy is this device's own now: the next start finds no conflict with it.
    CloudControllerV2Impl next{device.Documents};
    EventBus::AuthStateChanged(device.Auth.CurrentUser(), true);
    device.Pump();
    EXPECT_EQ(next.State(), CloudState::Connected);
}

std::string LegacyRecord(const char* name) {
    const std::filesystem::path path =
        std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tests" / "Fixtures" / "Saves" / "legacy" / name;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the position is its size. A file that cannot be opened
    // reports -1, which is raised to 0 and gives an empty string instead of a huge allocation.
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The legacy documents are read only through the backend's API: the store answers for them as it holds them.
void ServeLegacyRecords(Fakes::TestBackend& backend, bool withProgress) {
    backend.Override =
        [withProgress](
            const Platform::Backend::BackendRequest& request) -> std::optional<Platform::Backend::BackendResponse> {
        const bool player = request.Path.find("players/") != std::string::npos;
        const bool progress = request.Path.find("game_progress/") != std::string::npos;
        if (request.Method != "GET" || (!player && !progress)) {
            return std::nullopt;
        }
        Platform::Backend::BackendResponse response;
        if (progress && !withProgress) {
            response.Status = 404;
            response.Body = R"({"error":{"status":"NotFound","message":"no such document"}})";
            return response;
        }
        response.Status = 200;
        response.Body = LegacyRecord(player ? "players.json" : "game_progress.json");
        response.Revision = 1;
        response.UpdateTimeMs = 1551000000456;
        return response;
    };
}

// An account of the earliest versions has no cloud copy, only the legacy pair: it is offered like a cloud copy, and
// restoring it raises its game state of version 19 by the ladder.
TEST_F(CloudSaveTest, TheLegacyPairIsOfferedAndRestoredThroughTheLadder) {
    // Must be set before SignIn, since the first connection is when the legacy records are looked
    // up.
    ServeLegacyRecords(device, true);
    SignIn();
    ASSERT_EQ(cloud.State(), CloudState::Conflict);
    Press(env.Ui.Popups.back().Buttons[0].Label);
    Press("Main/ButtonYes");
    EXPECT_EQ(Local().SavegameVersion, 63);
    EXPECT_EQ(Local().StartTimestamp, 1550000000);
    // The expected sum is 1710.
    EXPECT_EQ(Local().MetaState->Premium, 35 + 1675);
    EXPECT_EQ(Game::GameState::Instance->CurrentLevel, 320);
    EXPECT_EQ(cloud.State(), CloudState::Connected);
}

TEST_F(CloudSaveTest, APlayerRecordWithoutItsProgressRecordIsNoLegacySave) {
    ServeLegacyRecords(device, false);
    SignIn();
    EXPECT_EQ(cloud.State(), CloudState::Connected);
    EXPECT_TRUE(env.Ui.Popups.empty());
    // The second installation has no override, so the copy it finds is one that was really
    // uploaded.
    ASSERT_NE(Cloud(), nullptr) << "the local save became the cloud copy";
}

TEST_F(CloudSaveTest, KeepLocalOverwritesTheCloudCopyAndAFailedUploadOffersARetry) {
    userId = device.SignIn("player-1");
    OtherInstallationUploads(42, Fakes::GameTestEnvironment::Now - 86400, 5);
    EventBus::AuthStateChanged(device.Auth.CurrentUser(), true);
    device.Pump();
    const int64_t localStart = Local().StartTimestamp;

    // Cut off only after the choice is on show: the read has to succeed and only the upload may
    // fail. The game stays paused until the retry has gone through.
    device.Down = true;
    Press(env.Ui.Popups.back().Buttons[1].Label);
    Press("Main/ButtonYes");
    EXPECT_EQ(cloud.State(), CloudState::Disconnected);
    EXPECT_EQ(env.Ui.Popups.back().Title, "Popups/CloudUploadFailedTitle");
    EXPECT_TRUE(Paused());

    device.Down = false;
    Press("Main/ButtonRetry");
    EXPECT_EQ(cloud.State(), CloudState::Connected);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(env.Ui.Banderoles.back(), "Popups/AccountRestoreBanderoleCloudSynced");
    const auto copy = Cloud();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->StartTimestamp, localStart);
    // The planted copy had level 42, so level 1, that of the new local save, shows that the copy
    // was replaced.
    EXPECT_EQ(copy->DefaultGameState->CurrentLevel, 1);
}

TEST_F(CloudSaveTest, CancelAfterAFailedKeepLocalPlaysOnAndTheNextSyncOffersTheChoiceAgain) {
    userId = device.SignIn("player-1");
    OtherInstallationUploads(42, Fakes::GameTestEnvironment::Now - 86400, 5);
    EventBus::AuthStateChanged(device.Auth.CurrentUser(), true);
    device.Pump();
    // Refuses writes only and lets reads through. Unlike a backend that is down, it still allows
    // the conflict copy to be fetched.
    device.Override =
        [](const Platform::Backend::BackendRequest& request) -> std::optional<Platform::Backend::BackendResponse> {
        if (request.Method != "PUT") {
            return std::nullopt;
        }
        Platform::Backend::BackendResponse refused;
        refused.Status = 403;
        refused.Body = R"({"error":{"status":"PermissionDenied","message":"no"}})";
        return refused;
    };
    Press(env.Ui.Popups.back().Buttons[1].Label);
    Press("Main/ButtonYes");
    Press("Main/ButtonCancel");
    EXPECT_FALSE(Paused());
    EXPECT_EQ(cloud.State(), CloudState::Disconnected);

    device.Override = nullptr;
    // The clock has not moved, yet an unforced sync is enough: from Disconnected it connects
    // afresh, without waiting for the 180 s interval.
    cloud.Sync(false);
    device.Pump();
    EXPECT_EQ(cloud.State(), CloudState::Conflict);
    EXPECT_EQ(env.Ui.Popups.back().Title, "Popups/AccountRestorePopupTitle");
}

TEST_F(CloudSaveTest, AOwnSavesCopyWrittenElsewhereSinceTheLastUploadIsOfferedNotOverwritten) {
    SignIn();
    ASSERT_EQ(cloud.State(), CloudState::Connected);
    // The same save, restored on another installation, went on there and was uploaded.
    OtherInstallationUploads(9, Local().StartTimestamp, Local().LastClientSyncTimestamp + 600);

    // This installation's next upload names the revision it replaces: refused, it reads the copy and offers it.
    env.Clock.Advance(200.0);
    cloud.Sync(false);
    device.Pump();
    EXPECT_EQ(cloud.State(), CloudState::Conflict);
    EXPECT_TRUE(Paused());
    // Level 9 is still there, so the refused upload did not replace the other installation's
    // progress.
    EXPECT_EQ(Cloud()->DefaultGameState->CurrentLevel, 9);

    // And a new start offers it as well.
    CloudControllerV2Impl next{device.Documents};
    EventBus::AuthStateChanged(device.Auth.CurrentUser(), true);
    device.Pump();
    EXPECT_EQ(next.State(), CloudState::Conflict);
}

TEST_F(CloudSaveTest, FailuresEndDisconnectedAndTheNextSyncConnectsAgain) {
    // Nobody signed in: connecting goes back to disconnected instead of waiting for ever.
    cloud.Sync(false);
    // Checked without a pump: with nobody signed in, the attempt ends within the call itself.
    EXPECT_EQ(cloud.State(), CloudState::Disconnected);

    userId = device.SignIn("player-1");
    device.Down = true;
    EventBus::AuthStateChanged(device.Auth.CurrentUser(), true);
    device.Pump();
    EXPECT_EQ(cloud.State(), CloudState::Disconnected);

    device.Down = false;
    cloud.Sync(false);
    device.Pump();
    EXPECT_EQ(cloud.State(), CloudState::Connected);

    // A sign-out also takes effect at once, with no pump between the event and the check.
    EventBus::AuthStateChanged(nullptr, false);
    EXPECT_EQ(cloud.State(), CloudState::Disconnected);
}

TEST_F(CloudSaveTest, ACloudCopyThatCannotBeRestoredLeavesTheLocalSaveAndPlayGoesOn) {
    userId = device.SignIn("player-1");
    other.SignIn("player-1");
    // A readable header whose game state text is no game state.
    Progress broken;
    broken.StartTimestamp = 12345;
    broken.CloudUserId = userId;
    // Valid JSON of the wrong shape. The serialized texts are set directly, so the document can be
    // written and offered, and the fault appears only when the player chooses to restore it.
    broken.SerializedDefaultGameState = "[1,2,3]";
    broken.SerializedMetaState = "{}";
    broken.SerializedEventStates = "[]";
    other.Write(Path(), CloudProgressDocument::Write(broken));
    EventBus::AuthStateChanged(device.Auth.CurrentUser(), true);
    device.Pump();
    const std::shared_ptr<Progress> before = Game::Run::Root();

    Press(env.Ui.Popups.back().Buttons[0].Label);
    Press("Main/ButtonYes");
    // The same root object proves that the failed restore did not swap the run, not even for an
    // equal copy.
    EXPECT_EQ(Game::Run::Root(), before);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(cloud.State(), CloudState::Disconnected);
    EXPECT_EQ(env.Ui.Popups.back().Title, "Popups/AccountRestoreFailedTitle");
}

TEST_F(CloudSaveTest, ASaveOfAnotherAccountIsKeptUnderTheSignedInUserNeverUnderItsOldId) {
    // Set before the event, so the save already belongs to a different id when the first
    // connection is made.
    Local().CloudUserId = "someoneElse";
    userId = device.SignIn("player-1");
    EventBus::AuthStateChanged(device.Auth.CurrentUser(), true);
    device.Pump();
    // No copy of the signed-in user yet: the local save becomes it, moved to the signed-in user.
    EXPECT_EQ(cloud.State(), CloudState::Connected);
    EXPECT_EQ(Local().CloudUserId, userId);
    ASSERT_NE(Cloud(), nullptr);
    // Goes through every request the device sent, reads as well as writes, so even a lookup under
    // the old id would fail the test.
    for (const auto& request : device.Requests) {
        EXPECT_EQ(request.Path.find("someoneElse"), std::string::npos) << request.Path;
    }
}

} // namespace
