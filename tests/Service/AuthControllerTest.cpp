/*
 * Exercises the sign-in chain from the game services through AuthControllerImpl to a real backend
 * kept in the test's folder. Answers wait in the backend client's queue until Pump runs them, and
 * UpdateLoop, given the test's time, announces changes and starts retries. A second backend built
 * on the same folder plays the next run of the game, which finds the session file the first one
 * kept. The derived fixture adds a scene and its frames to drive the social controller that starts
 * the chain.
 */
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/TestBackend.h"
#include "Game/SocialControllerImpl.h"
#include "Platform/Backend/AuthUser.h"
#include "Platform/GameServices/GameServices.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/Preferences.h"
#include "Service/AuthControllerImpl.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Service::AuthControllerImpl;

// What the hub said, copied out; userId is empty when it passed no user.
struct Announcement {
    std::string userId;
    bool signedIn;
};

// The sign-in chain of one installation: the game services' stand-in, the game's sign-in over the real backend in
// the test's folder, and the hub's announcements recorded. Only the test moves the clock.
class AuthControllerTest : public ::testing::Test {
protected:
    AuthControllerTest() {
        // The player the game services sign in as; a later test searches the session file for this
        // text.
        setenv("VELMORA_PLAYER_ID", "player-7", 1);
        // Kept in the test's folder and reset in the destructor, so one test's settings do not
        // reach the next.
        Platform::Preferences::Open(folder / "prefs.json");
        EventBus::OnAuthState.Add(this, [this](const Platform::AuthUser* user, bool signedIn) {
            announced.push_back({user != nullptr ? user->UserId : std::string(), signedIn});
        });
    }
    ~AuthControllerTest() override {
        EventBus::OnAuthState.Remove(this);
        Platform::Preferences::ResetForTests();
    }
    int64_t Now() const { return env.Clock.DeviceUnixSeconds(); }
    std::size_t SignInRequests() const {
        std::size_t count = 0;
        for (const auto& request : backend.Requests) {
            count += request.Path == "/v1/auth/signIn" ? 1u : 0u;
        }
        return count;
    }
    // The game services signed in (their answer arrives with the next pump).
    void SignInToGameServices() {
        gameServices.Authenticate({});
        backend.Pump();
    }

    Fakes::GameTestEnvironment env;
    std::filesystem::path folder = TestOutput::Folder();
    Fakes::TestBackend backend{folder, "device"};
    // Its tasks go into the backend client's queue, so a single Pump delivers the answers of the
    // game services as well as the backend's.
    Platform::GameServices gameServices{[this](std::function<void()> task) { backend.Client.Post(std::move(task)); }};
    // Held by pointer, so that a test can end this run's controller before it starts another on
    // the same folder.
    std::unique_ptr<AuthControllerImpl> auth = std::make_unique<AuthControllerImpl>(backend.Auth, gameServices);
    std::vector<Announcement> announced;
};

TEST_F(AuthControllerTest, ASignInIsAnnouncedOnceByTheNextUpdateLoop) {
    SignInToGameServices();
    auth->Authenticate();
    backend.Pump();
    ASSERT_TRUE(auth->IsSignedIn());
    EXPECT_TRUE(announced.empty()) << "the hub hears of it from the timer loop only";

    auth->UpdateLoop(Now());
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].userId, auth->CurrentUser()->UserId);
    EXPECT_TRUE(announced[0].signedIn);
    auth->UpdateLoop(Now());
    EXPECT_EQ(announced.size(), 1u);

    // Signed in and idle: Authenticate does nothing; the same user again raises nothing.
    const std::size_t requests = backend.Requests.size();
    auth->Authenticate();
    backend.Pump();
    EXPECT_EQ(backend.Requests.size(), requests);
    auth->UpdateLoop(Now());
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(AuthControllerTest, AFailedSignInIsRetriedMoreThan75SecondsAfterTheFirstFailure) {
    SignInToGameServices();
    backend.Down = true;
    const int64_t failedAt = Now();
    auth->Authenticate();
    backend.Pump();
    EXPECT_EQ(auth->FlaggedForRetryTimestamp(), failedAt);

    // A second failure before the retry keeps the first one's time.
    env.Clock.Advance(30.0);
    auth->Authenticate();
    backend.Pump();
    EXPECT_EQ(auth->FlaggedForRetryTimestamp(), failedAt);

    backend.Down = false;
    struct Step {
        int64_t at;
        bool retries;
    };
    const std::size_t before = SignInRequests();
    // The times are set from the first failure, so the second one 30 s later must not matter: 74
    // and 75 s send nothing and 76 s does, which makes the wait strictly longer than 75 s. The
    // count is compared with the one before the loop, so only the last step may raise it.
    for (const Step step : {Step{74, false}, Step{75, false}, Step{76, true}}) {
        env.Clock.SetDeviceUnixSeconds(failedAt + step.at);
        auth->UpdateLoop(Now());
        backend.Pump();
        EXPECT_EQ(SignInRequests() > before, step.retries) << step.at << " s after the failure";
    }
    EXPECT_TRUE(auth->IsSignedIn());
    // -1 means that no retry is waiting.
    EXPECT_EQ(auth->FlaggedForRetryTimestamp(), -1);
}

TEST_F(AuthControllerTest, NeitherGameServicesNorAKeptSessionMeansARetryLater) {
    auth->Authenticate();
    backend.Pump();
    EXPECT_FALSE(auth->IsSignedIn());
    // Without a game services sign-in no request goes out, yet the attempt is flagged for a retry
    // just like one that failed at the backend.
    EXPECT_EQ(auth->FlaggedForRetryTimestamp(), Now());
    EXPECT_EQ(SignInRequests(), 0u);
}

TEST_F(AuthControllerTest, TheNextRunAdoptsTheKeptSessionAndLosesItWhenTheBackendEndsIt) {
    SignInToGameServices();
    auth->Authenticate();
    backend.Pump();
    const std::string userId = auth->CurrentUser()->UserId;
    auth.reset();

    // A new run: the session file brings the user back before any game-services sign-in.
    Fakes::TestBackend nextRun{folder, "device"};
    Platform::GameServices services{[&nextRun](std::function<void()> task) { nextRun.Client.Post(std::move(task)); }};
    AuthControllerImpl next(nextRun.Auth, services);
    nextRun.Pump();
    next.UpdateLoop(Now());
    ASSERT_TRUE(next.IsSignedIn());
    EXPECT_EQ(next.CurrentUser()->UserId, userId);
    // The first run's controller never had an UpdateLoop call, so this single announcement is the
    // new run's.
    ASSERT_EQ(announced.size(), 1u);

    // The backend refuses the session (revoked): the user goes, the hub is told, and a sign-in is tried later.
    nextRun.Override =
        [](const Platform::Backend::BackendRequest& request) -> std::optional<Platform::Backend::BackendResponse> {
        if (request.Path != "/v1/auth/refresh") {
            // No value leaves the answer to the real backend; only the refresh is refused.
            return std::nullopt;
        }
        Platform::Backend::BackendResponse refused;
        refused.Status = 401;
        refused.Body = R"({"error":{"status":"Unauthenticated","message":"ended"}})";
        return refused;
    };
    // The session file holds no ID token, so this call first has to refresh one, and the override
    // refuses that.
    nextRun.Functions.Call("getAdminMessages", std::nullopt, true, {});
    nextRun.Pump();
    next.UpdateLoop(Now());
    EXPECT_FALSE(next.IsSignedIn());
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_FALSE(announced[1].signedIn);
    EXPECT_EQ(announced[1].userId, "");
    EXPECT_EQ(next.FlaggedForRetryTimestamp(), Now());
    EXPECT_FALSE(std::filesystem::exists(folder / "device-session.json"));
}

TEST_F(AuthControllerTest, EveryRefreshKeepsTheReplacementRefreshTokenSoTheNextRunStaysSignedIn) {
    SignInToGameServices();
    auth->Authenticate();
    backend.Pump();
    ASSERT_TRUE(auth->IsSignedIn());
    const std::string userId = auth->CurrentUser()->UserId;
    auth.reset();
    const auto file = folder / "device-session.json";
    std::string kept;
    ASSERT_TRUE(Platform::ReadWholeFile(file, kept));

    // Each run refreshes its ID token from the kept session. The backend replaces the refresh token at each use and
    // ends the session when a replaced one comes again, so every run must have kept the newer token.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        Fakes::TestBackend nextRun{folder, "device"};
        nextRun.Functions.Call("getAdminMessages", std::nullopt, true, {});
        nextRun.Pump();
        ASSERT_NE(nextRun.Auth.CurrentUser(), nullptr) << "the session was refused";
        EXPECT_EQ(nextRun.Auth.CurrentUser()->UserId, userId);
        std::string now;
        ASSERT_TRUE(Platform::ReadWholeFile(file, now));
        // Run 1 spends the token from the sign-in and must store its successor. Had it not, run 2
        // would present the spent one and the session would end.
        EXPECT_NE(now, kept) << "the file holds the replacement";
        // The mode must equal owner read and write exactly. It is checked in every run, because a
        // rewritten file could come out with other permissions.
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        kept = now;
    }
}

TEST_F(AuthControllerTest, TheSessionFileIsPrivateAndHoldsNoIdToken) {
    SignInToGameServices();
    auth->Authenticate();
    backend.Pump();
    const auto file = folder / "device-session.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::string bytes;
    ASSERT_TRUE(Platform::ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes.find("v2."), std::string::npos) << "no ID token is kept";
    EXPECT_EQ(bytes.find("player-7"), std::string::npos) << "no credential is kept";
}

// The game services' part of the chain: their sign-in starts the cloud sign-in, a failure is only logged.
class SocialControllerTest : public AuthControllerTest {
protected:
    SocialControllerTest() {
        // Makes the fixture's controller the shared instance, so the cloud sign-in that the social
        // controller starts can be seen on auth.
        env.Install(Service::AuthController::Instance, auth.get());
        social = &loop.GetScene().CreateObject("Social").AddComponent<Game::SocialControllerImpl>(gameServices);
    }
    // The pump follows the frame, so an answer to something a frame started is seen by the next
    // frame at the earliest. At 0.1 s a frame, Frames(40) covers 4 s.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            env.Clock.Advance(0.1);
            loop.RunFrame();
            backend.Pump();
        }
    }

    Platform::MainLoop loop{env.Clock};
    Game::SocialControllerImpl* social = nullptr;
};

TEST_F(SocialControllerTest, TheGameServicesSignInStartsTheCloudSignIn) {
    social->Authenticate();
    Frames(2);
    EXPECT_TRUE(social->IsAuthenticated());
    EXPECT_TRUE(auth->IsSignedIn());

    // Signed in: neither the routine nor a sign-in starts again.
    const std::size_t requests = backend.Requests.size();
    social->Authenticate();
    Frames(40);
    EXPECT_EQ(backend.Requests.size(), requests);

    // Starts out true, so the false below proves that the callback ran, and before any frame or
    // pump.
    bool reported = true;
    social->ReportAchievement("", 1, [&reported](bool ok) { reported = ok; });
    EXPECT_FALSE(reported) << "an empty achievement id fails at once";
    social->ReportAchievement("ach_level_10", 2, [&reported](bool ok) { reported = ok; });
    Frames(1);
    EXPECT_TRUE(reported);
}

TEST_F(SocialControllerTest, AFailedGameServicesSignInIsLoggedAndSignsNothingIn) {
    setenv("VELMORA_GAME_SERVICES_SIGN_IN", "fail", 1);
    Platform::GameServices failing{[this](std::function<void()> task) { backend.Client.Post(std::move(task)); }};
    auto& controller = loop.GetScene().CreateObject("Failing").AddComponent<Game::SocialControllerImpl>(failing);
    controller.Authenticate();
    Frames(40);
    // The variable holds for the whole process, so it stays set through the frames of the failing
    // sign-in and is cleared before other tests run.
    unsetenv("VELMORA_GAME_SERVICES_SIGN_IN");
    EXPECT_FALSE(controller.IsAuthenticated());
    EXPECT_FALSE(auth->IsSignedIn());
    EXPECT_TRUE(env.Logged("[SOCIAL] Social Login Failed: \"Canceled\""));
}

} // namespace
