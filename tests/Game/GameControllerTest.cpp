/*
 * Boots the whole game in a harness with fake services, drives it through simulated time and
 * checks what the game controller does. Results are read from three places: a journal of service
 * calls and events stamped with their step, the call list of the fake UI, and the running game
 * state. Booting fills the journal too, so tests that look at one later moment clear it just
 * before the action or count from a known start. Where a table lists scenarios to play, each row
 * gets a fresh harness, except in the pause credit test, which reuses one and resets the boosts
 * and prolongations itself.
 */
#include "Harness/GameHarness.h"

#include "AppController.h"
#include "EventBus.h"
#include "Fakes/FakeServices.h"
#include "Game/ActiveBoost.h"
#include "Game/BoostType.h"
#include "Game/FieldController.h"
#include "Game/GameController.h"
#include "Game/GameState.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/Run.h"
#include "Game/Settings/SettingsKey.h"
#include "Game/Skills/SkillDrops.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Time.h"
#include "Platform/Storage/Preferences.h"
#include "Service/CloudFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Harness::GameHarness;

// Keeps the journal's order and its repeats, so comparing the result with a list checks the order
// of calls as well as their presence. Names outside the list are dropped silently; a test that
// must exclude other calls has to look at the journal itself.
std::vector<std::string> NamesAtStep(const Harness::ServiceJournal& journal, uint64_t step,
                                     const std::vector<std::string>& names) {
    std::vector<std::string> result;
    for (const auto& entry : journal.Entries()) {
        if (entry.Step == step && std::find(names.begin(), names.end(), entry.Name) != names.end()) {
            result.push_back(entry.Name);
        }
    }
    return result;
}

// Matches the whole string, so a call recorded with arguments counts only when they are given too.
// The cast to int lets the result be compared with plain signed literals.
int CallsOf(const Fakes::FakeUIController& ui, const std::string& call) {
    return static_cast<int>(std::count(ui.Calls.begin(), ui.Calls.end(), call));
}

// An event state holding a run of its own (or none), as the live-event controller would keep it.
std::shared_ptr<Model::EventGameStates::EventState> EventWithRun(const std::string& configId, bool withRun) {
    auto eventState = std::make_shared<Model::EventGameStates::EventState>();
    eventState->ConfigId = configId;
    // Without a run the event is known but has no game state to enter, which is the case a resume
    // must not switch to.
    if (withRun) {
        eventState->GameState = Game::GameState::GetInitialGameState();
        // The run carries the id of its event. The id comes from Id(), read after ConfigId is set;
        // the resume test below addresses the state built from "early" as "early_0".
        eventState->GameState->EventId = eventState->Id();
    }
    return eventState;
}

// The harness boots in its constructor, so everything up to the loaded account falls in step 0.
// The first Steps call then brings the first frame, and with it the level.
TEST(GameControllerTest, StartUpRunsInItsOrderAndTheFirstFrameStartsTheLevel) {
    GameHarness game("StartUpOrder");
    const Harness::ServiceJournal& journal = game.Services.Journal;
    const std::vector<std::string> creation = {
        "Notifications.OnApplicationStart",
        "Notifications.GetNotificationData",
        "Events.Initialize",
        "Achievements.Initialize",
        "GameStateChanged",
        "MetaStateChanged",
    };
    // The loader announces the loaded state itself; the controller's own two raises come last.
    std::vector<std::string> atCreation = NamesAtStep(journal, 0, creation);
    // Only neighbouring repeats collapse: GameStateChanged twice in a row becomes one entry, while
    // a repeat after another listed name stays and fails the comparison. The order is therefore
    // still checked in full.
    atCreation.erase(std::unique(atCreation.begin(), atCreation.end()), atCreation.end());
    EXPECT_EQ(atCreation, creation);
    ASSERT_FALSE(journal.Entries().empty());
    // NamesAtStep hides unlisted calls, so this looks at the unfiltered journal to catch anything
    // that runs after the final raise. The assertion before it keeps back() from being called on
    // an empty list.
    EXPECT_EQ(journal.Entries().back().Name, "MetaStateChanged") << "nothing after the last raise of the creation";
    EXPECT_EQ(journal.Count("LevelStarted"), 0) << "no level before the first frame";
    // The skill drop tables were built from the loaded account's collection.
    ASSERT_NE(Game::Skills::SkillDrops::Instance, nullptr);
    EXPECT_FALSE(Game::Skills::SkillDrops::Instance->RarityTable().Entries().empty());

    // The reference named journal points at this same object, so from here on it holds the first
    // frame alone.
    game.Services.Journal.Clear();
    game.Steps(1);
    const std::vector<std::string> firstFrame = {
        "LevelStarted",        "EventStatus.UpdateEventStates", "MoneyChanged",        "UncollectedMoneyChanged",
        "BoostsChanged",       "BallLevelChanged(0)",           "BallLevelChanged(1)", "BallLevelChanged(2)",
        "BallLevelChanged(3)", "BallLevelChanged(4)",           "BallLevelChanged(5)",
    };
    // The list serves as filter and as expectation at once: each name has to occur exactly once
    // and in this order, while other calls of the frame are ignored.
    EXPECT_EQ(journal.Names(firstFrame), firstFrame);
    EXPECT_EQ(game.State().CurrentLevel, 1);
    ASSERT_NE(Game::FieldController::Instance, nullptr);
    EXPECT_FALSE(Game::FieldController::Instance->Obstacles().empty());
    EXPECT_GE(game.State().GetBallCountWithMergeLevel(0), 1);
}

// Two waits of half a second with the wait for analytics between them. With analytics ready from
// the start, configuration comes at about 0.5 s and the sign-in at about 1.0 s; with analytics
// ready at 3 s they come just after 3.0 s and at about 3.5 s. The bounds on both sides leave room
// for a few frames.
TEST(GameControllerTest, DelayedSignInWaitsHalfASecondThenForAnalyticsThenHalfASecond) {
    // Seconds of game time after the first frame.
    struct Case {
        const char* name;
        double analyticsReadyAt;
        double nothingYetAt;
        double configuredBy;
        double notSignedInAt;
        double signedInBy;
    };
    const Case cases[] = {
        {"analytics ready from the start", 0.0, 0.48, 0.54, 0.98, 1.1},
        {"analytics ready after 3 s", 3.0, 3.0, 3.04, 3.48, 3.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument holds back the boot, so that the analytics flag is already in place
        // when the start-up code runs.
        GameHarness game("DelayedSignIn", false);
        game.Services.AnalyticsReady = c.analyticsReadyAt == 0.0;
        game.Boot();
        game.Steps(1);
        const Harness::ServiceJournal& journal = game.Services.Journal;
        const std::vector<std::string> signIn = {"RemoteConfig.Initialize", "DailyPerks.Initialize",
                                                 "Social.Authenticate"};
        double now = 0.0;
        const auto advanceTo = [&](double seconds) {
            // The time is a sum of many steps and may end a hair below the target. Without the
            // tolerance, such a rounding error would run one frame too many and blur the narrow
            // bounds above.
            while (now < seconds - 1e-9) {
                game.Steps(1);
                now += GameHarness::StepSeconds;
            }
        };
        advanceTo(c.nothingYetAt);
        EXPECT_TRUE(journal.Names(signIn).empty());
        // Changes nothing in the first case. In the second, the check above has just shown that 3
        // s without analytics start nothing, although the first half second is long over.
        game.Services.AnalyticsReady = true;
        advanceTo(c.configuredBy);
        EXPECT_EQ(journal.Names(signIn), (std::vector<std::string>{signIn[0], signIn[1]}));
        advanceTo(c.notSignedInAt);
        EXPECT_EQ(journal.Names(signIn).size(), 2u) << "half a second before the sign-in";
        advanceTo(c.signedInBy);
        EXPECT_EQ(journal.Names(signIn), signIn);
        // Three more seconds would reveal a loop that configures or signs in repeatedly.
        advanceTo(c.signedInBy + 3.0);
        EXPECT_EQ(journal.Names(signIn), signIn) << "once";
    }
}

// The expected numbers follow from two nested counters: a short cycle of 223 steps and a slow one
// of 15 short cycles, 3345 steps. The random find, ghost spark and ad offer services each get one
// whole short cycle per slow one, starting at 3 * 223 = 669, 7 * 223 = 1561 and 11 * 223 = 2453.
// Sales get the single step that ends the slow cycle.
TEST(GameControllerTest, TimerLoopRunsEachServiceOnItsOwnCadence) {
    GameHarness game("TimerLoop");
    constexpr int SlowCycle = 15 * 223;
    static_assert(SlowCycle == 3345);
    // 4045 steps in all: enough to see the random find start again at 669 + 3345 = 4014, and too
    // few for the ghost spark, which would return at 4906.
    game.Steps(SlowCycle + 700);
    const Harness::ServiceJournal& journal = game.Services.Journal;

    EXPECT_EQ(journal.Count("Ads.UpdateLoop"), SlowCycle + 700) << "the ad service runs in every step";
    const std::vector<uint64_t> status = journal.Steps("EventStatus.Update");
    // Must stop the test when it fails, because the comparison below takes an iterator eight
    // entries past the beginning.
    ASSERT_GE(status.size(), 8u);
    // 30 to 210 in each 223-step cycle; 223 itself only resets the counter.
    EXPECT_EQ(std::vector<uint64_t>(status.begin(), status.begin() + 8),
              (std::vector<uint64_t>{30, 60, 90, 120, 150, 180, 210, 253}));

    // What one service should show in the journal, with steps counted from the boot. The last step
    // of a window is its first plus 222, as in 669 + 222 = 891; only the sign-in service is spread
    // out, with one call in each of the 15 short cycles.
    struct Window {
        const char* service;
        uint64_t first;
        int callsInFirstCycle;
        uint64_t lastInFirstCycle;
        uint64_t firstInSecondCycle; // 0: none within the steps run
    };
    const Window windows[] = {
        {"Auth.UpdateLoop", 109, 15, 109 + 14 * 223, 109 + 15 * 223},
        {"RandomFind.Update", 669, 223, 891, 669 + SlowCycle},
        {"GhostSpark.Update", 1561, 223, 1783, 0},
        {"AdOffer.Update", 2453, 223, 2675, 0},
        {"Sales.ProcessTimings", 3345, 1, 3345, 0},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.service);
        const std::vector<uint64_t> steps = journal.Steps(w.service);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front(), w.first);
        // The steps are in ascending order, so this count is also the index of the first call of
        // the second cycle. For Auth.UpdateLoop it is 15: entry 14 is step 3231 and entry 15 is
        // step 3454.
        const auto inFirstCycle =
            std::count_if(steps.begin(), steps.end(), [](uint64_t step) { return step <= SlowCycle; });
        EXPECT_EQ(inFirstCycle, w.callsInFirstCycle);
        EXPECT_EQ(steps[static_cast<std::size_t>(inFirstCycle) - 1], w.lastInFirstCycle);
        if (w.firstInSecondCycle != 0) {
            ASSERT_GT(steps.size(), static_cast<std::size_t>(inFirstCycle));
            EXPECT_EQ(steps[static_cast<std::size_t>(inFirstCycle)], w.firstInSecondCycle);
        } else {
            // No call may follow the first cycle; a service running too often would show up here
            // even if its first window were right.
            EXPECT_EQ(steps.size(), static_cast<std::size_t>(inFirstCycle));
        }
    }
}

// The operators' messages are looked at while the game runs, every 32 ticks of the remote events' timing (the
// controller fetches them when their hour is up); the remote configuration is fetched again once an hour.
TEST(GameControllerTest, TheOperatorsMessagesAreLookedAtWhileTheGameRuns) {
    GameHarness game("OperatorsWhileRunning");
    // Long enough for two looks and short of a third, while the hourly refetch of the
    // configuration is still far away.
    game.Advance(65.0);
    const Harness::ServiceJournal& journal = game.Services.Journal;
    EXPECT_EQ(journal.Count("Admin.RefetchIfDue"), 2);
    EXPECT_EQ(journal.Count("RemoteConfig.Refetch"), 0) << "not before the hour";
}

// The limit excludes 600 itself and is no cap: 599 s are credited in full, 600 s and more not at
// all. The last case pauses at 0 s and again at 100 s and resumes at 250.5 s; counting from the
// first pause gives 250 whole seconds, counting from the second would give only 150.
TEST(GameControllerTest, AGamePauseUnder600SecondsIsCreditedToBoostsAndTheEvent) {
    struct Case {
        const char* name;
        double firstPauseSeconds; // from the first Pause to a second one (none when negative)
        double pauseSeconds;      // from the first Pause to Unpause
        int64_t credited;         // whole seconds added to a running boost's end
    };
    const Case cases[] = {
        {"599 s", -1.0, 599.0, 599},
        {"600 s credits nothing", -1.0, 600.0, 0},
        {"an hour credits nothing, not 600 s", -1.0, 3600.0, 0},
        {"a second Pause keeps the first one's time", 100.0, 250.5, 250},
    };
    // One game serves all cases, so each has to end unpaused and start with its own boost and an
    // empty list of prolongations.
    GameHarness game("PauseCredit");
    game.Steps(1);
    Game::GameController& controller = game.Controller();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.Services.EventService.Prolongations.clear();
        Game::GameState& state = game.State();
        state.ActiveBoosts.clear();
        // The boost has 1800 s left. In the case of an hour the pause outlasts it, yet the entry
        // must still be there with its old end right after Unpause.
        const int64_t end = Platform::Time::DeviceUnixSeconds() + 1800;
        Game::ActiveBoost boost;
        boost.Type = Game::BoostType::DamageTimesTwo;
        boost.EndsAtTimestamp = end;
        state.ActiveBoosts.push_back(boost);

        controller.Pause();
        EXPECT_TRUE(controller.IsPaused());
        EXPECT_TRUE(Game::FieldController::Instance->IsPaused());
        if (c.firstPauseSeconds >= 0.0) {
            game.PassTime(c.firstPauseSeconds);
            controller.Pause();
            // Passes only the remainder, 150.5 s after the first 100 s, so that the total since
            // the first Pause is the case's pauseSeconds.
            game.PassTime(c.pauseSeconds - c.firstPauseSeconds);
        } else {
            game.PassTime(c.pauseSeconds);
        }
        controller.Unpause();
        EXPECT_FALSE(controller.IsPaused());
        EXPECT_FALSE(Game::FieldController::Instance->IsPaused());

        ASSERT_EQ(state.ActiveBoosts.size(), 1u);
        EXPECT_EQ(state.ActiveBoosts[0].EndsAtTimestamp, end + c.credited);
        if (c.credited > 0) {
            ASSERT_EQ(game.Services.EventService.Prolongations.size(), 1u);
            // The event is prolonged by the exact length, 250.5 s in the last case, while the
            // boost's end above moves by whole seconds only.
            EXPECT_NEAR(game.Services.EventService.Prolongations[0], c.pauseSeconds, 1e-3);
        } else {
            EXPECT_TRUE(game.Services.EventService.Prolongations.empty());
        }
    }
}

// The game pause lasts 10 s before the absence and 20 s after it, so 30 s are credited. Counting
// the 400 s away as well would give 430 s, still under the 600 s limit, so the limit cannot hide a
// double payment here.
TEST(GameControllerTest, AGamePauseAcrossAnAbsencePaidOfflineCreditsOnlyItsTimeInPlay) {
    GameHarness game("PauseAcrossAbsence");
    game.Steps(1);
    Game::GameController& controller = game.Controller();
    controller.Pause();
    game.PassTime(10.0);
    game.AppPause();
    game.PassTime(400.0);
    game.AppResume();
    ASSERT_EQ(CallsOf(game.Services.Ui, "ShowOfflineProgress"), 1) << "the absence is paid as offline progress";
    game.PassTime(20.0);
    controller.Unpause();
    ASSERT_EQ(game.Services.EventService.Prolongations.size(), 1u);
    EXPECT_NEAR(game.Services.EventService.Prolongations[0], 30.0, 1e-3);
}

TEST(GameControllerTest, AnAppPauseSavesAtOnceAndAQuitSavesLikeIt) {
    struct Case {
        const char* name;
        bool quit;
    };
    // Both cases end in a quit and a new boot; they differ in whether an app pause has already
    // written the save before it. The loaded state has to be the same either way.
    for (const Case c : {Case{"app pause", false}, Case{"window closed", true}}) {
        SCOPED_TRACE(c.name);
        GameHarness game(std::string("PauseSaves") + (c.quit ? "Quit" : "Pause"));
        game.Advance(3.0);
        // Long before the first interval save.
        EXPECT_FALSE(Game::Persistence::SavegameController::HasProgress());
        // Set directly and with no frame afterwards, so the value can reach the disk only through
        // the pause or the quit. 1234.5 is exact in binary, which allows the comparison for
        // equality after loading.
        game.State().Money = 1234.5;
        // Taken just before the stop, as the save's LastActiveTimestamp is expected to be this
        // very second and later offline progress is measured from it.
        const int64_t stoppedAt = Platform::Time::DeviceUnixSeconds();
        if (c.quit) {
            game.Quit();
        } else {
            game.AppPause();
            EXPECT_TRUE(Game::Persistence::SavegameController::HasProgress());
            game.Quit();
        }
        game.Boot();
        EXPECT_EQ(game.State().Money, 1234.5);
        EXPECT_EQ(game.State().LastActiveTimestamp, stoppedAt);
    }
}

// The short ad exception includes 300 s and ends at 301 s; a pause without the ad mark is computed
// whatever its length in this table. The request for server time depends on the length alone: none
// at 86399 s, one at 86400 s.
TEST(GameControllerTest, AResumeComputesOfflineProgressUnlessAShortAdCausedThePause) {
    struct Case {
        const char* name;
        bool forAd;
        double awaySeconds;
        bool computed;
        int serverTimeRequests;
    };
    const Case cases[] = {
        {"ad pause of 300 s", true, 300.0, false, 0},
        {"ad pause of 301 s", true, 301.0, true, 0},
        {"other pause of 300 s", false, 300.0, true, 0},
        {"a day less a second", false, 86399.0, true, 0},
        {"a day away resynchronises server time", false, 86400.0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game("Resume");
        Fakes::FakeCloudFunctions cloud;
        game.Root().Use(Service::CloudFunctions::Instance, &cloud);
        game.Steps(10);
        game.Services.Journal.Clear();
        // Start-up may have made requests of its own, so only the difference across the resume is
        // compared.
        const std::size_t requestsBefore = cloud.Requests.size();
        if (c.forAd) {
            // The mark has to be set before the pause, since the resume decides by it and then
            // clears it.
            game.Controller().SetSuspendForAd(true);
        }
        game.AppPause();
        game.PassTime(c.awaySeconds);
        game.AppResume();

        EXPECT_EQ(CallsOf(game.Services.Ui, "ShowOfflineProgress"), c.computed ? 1 : 0);
        EXPECT_EQ(static_cast<int>(cloud.Requests.size() - requestsBefore), c.serverTimeRequests);
        EXPECT_FALSE(game.Controller().IsSuspendedForAd()) << "every resume clears the ad mark";
        // The ad offer's resume is in the filter for both branches, so the short ad case proves
        // its absence. The other two services and the rewards event are told about the resume in
        // either case.
        const std::vector<std::string> resumed =
            game.Services.Journal.Names({"RandomFind.OnApplicationResumed", "GhostSpark.OnApplicationResumed",
                                         "AdOffer.OnApplicationResumed(true)", "UncollectedRewardsChanged"});
        if (c.computed) {
            EXPECT_EQ(resumed,
                      (std::vector<std::string>{"RandomFind.OnApplicationResumed", "GhostSpark.OnApplicationResumed",
                                                "AdOffer.OnApplicationResumed(true)", "UncollectedRewardsChanged"}));
        } else {
            EXPECT_EQ(resumed,
                      (std::vector<std::string>{"RandomFind.OnApplicationResumed", "GhostSpark.OnApplicationResumed",
                                                "UncollectedRewardsChanged"}));
        }
        // Locals are destroyed in reverse order, so the fake cloud would go before the game whose
        // root points at it. Quitting here ends the app while the fake still exists.
        game.Quit();
    }
}

// A notification naming a state with a run leads there. Otherwise the target falls back: from the
// home game that means staying, but from the event an unknown id leads to "default". Without a
// notification the player stays in the event, as it is the last game state.
TEST(GameControllerTest, AResumeSwitchesOnlyToAGameStateThatExists) {
    struct Case {
        const char* name;
        bool eventRunning;
        const char* notification;   // nullptr: the app was opened without one
        std::string expectedSwitch; // empty: none
    };
    const Case cases[] = {
        {"notification of a joined event", false, "early_0", "early_0"},
        {"notification of an unknown state", false, "gone_1", ""},
        {"notification of an event without a run", false, "lotsa_0", ""},
        {"in the event, no notification", true, nullptr, ""},
        {"in the event, notification of the home game", true, "default", "default"},
        {"in the event, notification of an unknown state", true, "gone_1", "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game("ResumeTarget");
        auto& events = game.Services.EventService;
        auto joined = EventWithRun("early", true);
        events.States = {joined, EventWithRun("lotsa", false)};
        const std::shared_ptr<Game::GameState> home = Game::GameState::Instance;
        // Stands in for the event controller's switch: "default" brings back the home run and
        // every other id enters the joined event's run. It captures locals by reference and so
        // must not be called after the case ends.
        events.OnSwitch = [&](std::string_view id) { Game::Run::Switch(id == "default" ? home : joined->GameState); };
        game.Steps(10);
        if (c.eventRunning) {
            // Being in the event takes both: the run in play, and the stored id from which the
            // resume learns the last game state.
            Game::Run::Switch(joined->GameState);
            Platform::Preferences::SetString(Game::Settings::SettingsKey::LastGameStateId, "early_0");
        }
        game.AppPause();
        game.PassTime(3600.0);
        if (c.notification != nullptr) {
            game.Services.NotificationService.Pending.push_back({std::string(c.notification), 0});
        }
        game.Services.Journal.Clear();
        game.Services.Ui.Calls.clear();
        game.AppResume();

        const std::vector<std::string> switches = [&] {
            std::vector<std::string> found;
            for (const auto& entry : game.Services.Journal.Entries()) {
                // Compares only the beginning of the name, because the journal entry also holds
                // the id in brackets. Collecting the entries instead of counting them lets the
                // check below compare both the number of switches and their target.
                if (entry.Name.rfind("Events.SwitchToGameStateWithId", 0) == 0) {
                    found.push_back(entry.Name);
                }
            }
            return found;
        }();
        if (c.expectedSwitch.empty()) {
            EXPECT_TRUE(switches.empty());
            EXPECT_EQ(game.Services.Journal.Count("RandomFind.OnApplicationResumed"), 1)
                << "the resume books the running state's absence itself";
        } else {
            EXPECT_EQ(switches, std::vector<std::string>{"Events.SwitchToGameStateWithId(" + c.expectedSwitch + ")"});
            // The switch books the entered state's absence; the resume does not book it a second time.
            EXPECT_EQ(CallsOf(game.Services.Ui, "ShowOfflineProgress"), 0);
            EXPECT_EQ(game.Services.Journal.Count("RandomFind.OnApplicationResumed"), 0);
        }
        // Some cases end in the event's run, so the home run is put back before the harness shuts
        // down.
        Game::Run::Switch(home);
    }
}

// Each call uses up one pending notification, in the order they were added. The first gives
// "mid2_1"; the second finds one without a state and falls back to the stored "early_0"; the third
// finds none and falls back the same way.
TEST(GameControllerTest, ATappedNotificationWinsOverTheLastGameStateOnce) {
    GameHarness game("NotificationTarget");
    Platform::Preferences::SetString(Game::Settings::SettingsKey::LastGameStateId, "early_0");
    game.Services.NotificationService.Pending.push_back({std::string("mid2_1"), 0});
    game.Services.NotificationService.Pending.push_back({std::nullopt, 0});
    EXPECT_EQ(game.Controller().DetermineTargetGameStateId(), "mid2_1");
    EXPECT_EQ(game.Controller().DetermineTargetGameStateId(), "early_0") << "a notification naming no state";
    EXPECT_EQ(game.Controller().DetermineTargetGameStateId(), "early_0");
}

TEST(GameControllerTest, OfflineProgressAtStartIsShownOnceWhicheverComesFirst) {
    struct Case {
        const char* name;
        bool resumeBeforeFirstFrame;
    };
    for (const Case c : {Case{"first frame", false}, Case{"resume before the first frame", true}}) {
        SCOPED_TRACE(c.name);
        GameHarness game("OfflineAtStart");
        game.Advance(2.0);
        game.Quit();
        game.Boot();
        // The save was stamped at the quit; the player comes back two hours later.
        game.Clock().SetDeviceUnixSeconds(Platform::Time::DeviceUnixSeconds() + 7200);
        game.Services.Journal.Clear();
        game.Services.Ui.Calls.clear();
        if (c.resumeBeforeFirstFrame) {
            // A resume with no pause before it, arriving ahead of the first frame. It may compute
            // the offline progress early, but the frames that follow must not show it again or
            // start a second level.
            game.Controller().OnApplicationPause(false);
        }
        game.Steps(10);
        EXPECT_EQ(CallsOf(game.Services.Ui, "ShowOfflineProgress"), 1);
        EXPECT_EQ(game.Services.Journal.Count("LevelStarted"), 1) << "the offline calculation's level start only";
        // Later game starts are not held back by the early resume.
        game.Controller().ResetToGameState(Game::GameState::Instance, true, false, true);
        EXPECT_EQ(game.Services.Journal.Count("LevelStarted"), 2);
    }
}

TEST(GameControllerTest, ABoostThatRanOutWhileAwayStillCountsInTheOfflineGainsOfTheStart) {
    GameHarness game("BoostAwayAtStart");
    game.Steps(1);
    const int64_t endsAt = Platform::Time::DeviceUnixSeconds() + 3600;
    Game::ActiveBoost boost;
    boost.Type = Game::BoostType::MoneyTimesTwo;
    boost.EndsAtTimestamp = endsAt;
    game.State().ActiveBoosts.push_back(boost);
    game.Quit();
    game.Boot();
    // The player returns two hours after the boost began and one hour after it ended, so the boost
    // covers only the first half of the absence.
    game.Clock().SetDeviceUnixSeconds(endsAt + 3600);
    game.Steps(5);
    // The first frame's offline calculation runs before the boosts' first expiry check could drop the boost.
    ASSERT_EQ(game.Services.Ui.OfflineGainsShown.size(), 1u);
    const auto& expired = game.Services.Ui.OfflineGainsShown[0]->ExpiredBoosts;
    ASSERT_EQ(expired.size(), 1u);
    EXPECT_EQ(expired[0].BoostType, Game::BoostType::MoneyTimesTwo);
    // Nearly the full 3600 s are expected; the lower bound leaves room for the little time played
    // before the quit.
    EXPECT_GT(expired[0].HasBeenActiveForSeconds, 3000);
    EXPECT_TRUE(game.State().ActiveBoosts.empty()) << "and is gone afterwards";
}

TEST(GameControllerTest, ResettingToAGameStateMakesItTheRunningOneAndSaves) {
    struct Case {
        const char* name;
        bool dontCheckForGameStart;
        int levelStarts;
    };
    for (const Case c : {Case{"with the game start", false, 1}, Case{"without it", true, 0}}) {
        SCOPED_TRACE(c.name);
        GameHarness game("ResetToGameState");
        game.Steps(1);
        auto restored = Game::GameState::GetInitialGameState();
        restored->CurrentLevel = 1;
        game.Services.Journal.Clear();
        game.Controller().ResetToGameState(restored, true, c.dontCheckForGameStart, true);
        // Compares pointers: the given object itself becomes the running state, not a copy of it.
        EXPECT_EQ(Game::GameState::Instance, restored);
        EXPECT_TRUE(Game::Persistence::SavegameController::HasProgress());
        EXPECT_EQ(game.Services.Journal.Count("LevelStarted"), c.levelStarts);
        // The reset announces the ball levels once by itself, and the level start announces them a
        // second time when it is not skipped.
        EXPECT_EQ(game.Services.Journal.Count("BallLevelChanged(5)"), c.dontCheckForGameStart ? 1 : 2);
    }
}

TEST(GameControllerTest, AFinishedLevelStartsTheNextOne) {
    GameHarness game("LevelChain");
    game.Steps(1);
    ASSERT_EQ(game.State().CurrentLevel, 1);
    // No frame runs before the checks, so the next level has to start within the event itself. The
    // journal was not cleared; the count of 2 includes the level of the first frame.
    EventBus::LevelFinished();
    EXPECT_EQ(game.State().CurrentLevel, 2);
    EXPECT_EQ(game.Services.Journal.Count("LevelStarted"), 2);
}

TEST(GameControllerTest, AStartUpThatCannotLoadPlaysAndWritesNothing) {
    GameHarness game("NoCipher", false);
    // Without the harness's cipher, the boot has to take its key material from the environment set
    // below.
    game.ConfigureTestCipher = false;
    // A key of the wrong length is an error, never a reason to fall back to another key.
    setenv("VELMORA_SAVE_KEY", "too-short", 1);
    setenv("VELMORA_SAVE_IV", "too-short", 1);
    game.Boot();
    // The environment belongs to the whole process, so the variables are removed right after the
    // boot to keep them out of other tests.
    unsetenv("VELMORA_SAVE_KEY");
    unsetenv("VELMORA_SAVE_IV");
    EXPECT_FALSE(game.Controller().HasLoadedState());
    // Frames, a pause and a resume are the moments at which a loaded game starts its level or
    // saves; here none of them may do either.
    game.Advance(2.0);
    game.AppPause();
    game.AppResume();
    EXPECT_EQ(game.Services.Journal.Count("LevelStarted"), 0);
    EXPECT_FALSE(Game::Persistence::SavegameController::HasProgress());
    const auto files =
        std::distance(std::filesystem::directory_iterator(game.DataFolder()), std::filesystem::directory_iterator());
    EXPECT_GT(files, 0) << "the log and preferences are there";
    for (const auto& file : std::filesystem::directory_iterator(game.DataFolder())) {
        // Searches for the word anywhere in the name, so a backup or temporary file named after
        // the progress save would be noticed too.
        EXPECT_EQ(file.path().filename().string().find("progress"), std::string::npos) << file.path();
    }
}

} // namespace
