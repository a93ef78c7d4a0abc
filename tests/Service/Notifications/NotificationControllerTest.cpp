/*
 * Follows the game's reminders from planning to the desktop and back through a tap. On pause the
 * controller writes what it has planned to a schedule in the data folder; delivery shows the
 * entries that are due, and a tap leaves the payload in a second file, which the next start reads
 * and removes. The fixture supplies boosts, a single event and the player's switches. The last two
 * tests do without it: one delivers to a notification daemon of its own, the other boots a whole
 * game.
 */
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/NotificationDaemon.h"
#include "Game/BoostController.h"
#include "Game/Events/EventsController.h"
#include "Game/FloaterType.h"
#include "Game/GameState.h"
#include "Game/GenericPopupContent.h"
#include "Game/Persistence/StateLoader.h"
#include "Harness/GameHarness.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Notifications/DesktopNotifier.h"
#include "Platform/Notifications/NotificationSchedule.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/Preferences.h"
#include "Service/Notifications/NotificationControllerImpl.h"
#include "Service/Notifications/NotificationSettings.h"
#include "Service/TimeController.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Platform::NotificationSchedule;
using Service::Notifications::NotificationControllerImpl;
using Service::Notifications::NotificationSettings;

// One live event, whose end the test sets.
class OneEvent final : public Game::Events::EventsController {
public:
    Model::EventGameStates::EventState State;
    int64_t End = 0;
    Model::EventGameStates::EventState* GetEventStateWithId(std::string_view id) override {
        return id == "spring_0" ? &State : nullptr;
    }
    std::optional<int64_t> GetEndTimestamp(const Model::EventGameStates::EventState&) override { return End; }
};

// A set drops order and repeats, so the table test fixes which reminders are planned but not their
// sequence.
std::set<int> Ids(const std::vector<NotificationControllerImpl::Planned>& planned) {
    std::set<int> ids;
    for (const auto& p : planned) {
        ids.insert(p.Id);
    }
    return ids;
}

class NotificationControllerTest : public ::testing::Test {
public:
    NotificationControllerTest() {
        Platform::Localization::LoadLanguage("en");
        env.Install(Game::BoostController::Instance, &boosts);
        env.Install(Game::Events::EventsController::Instance, &events);
        Platform::Preferences::Open(folder / "prefs.json");
    }
    void Boost(Game::BoostType type, int seconds) {
        // A boost is stored by its end and not by its length: 45 seconds become now + 45.
        // UpdateBoostEffects follows each change of the list, here and in the table test, to bring
        // the controller's effects in line with it.
        env.State().ActiveBoosts.push_back({type, Service::TimeController::Instance().GetTimestamp() + seconds});
        boosts.UpdateBoostEffects();
    }
    void IntoEvent(int64_t secondsLeft) {
        env.State().EventId = "spring_0";
        // The event's end is set on the server clock, whereas boosts end on the local one.
        events.End = Service::TimeController::Instance().GetServerTimestamp() + secondsLeft;
    }

    Fakes::GameTestEnvironment env;
    std::filesystem::path folder = TestOutput::Folder();
    Game::BoostController boosts;
    OneEvent events;
    NotificationControllerImpl notifications{folder};
};

TEST_F(NotificationControllerTest, TheDueTableFollowsTheRunTheSwitchesAndTheSixtySecondRule) {
    struct Case {
        const char* name;
        std::function<void(NotificationControllerTest&)> prepare;
        std::set<int> ids;
    };
    // Home reminders have ids below 100 and an event run adds 100. A boost with 45 s left is under
    // the minimum and gives nothing; 61 s gives id 4. With 7200 s left the event is over before
    // reminder 100 would come due, so 107 stands alone. With 100000 s left both are planned, but a
    // boost of 200000 s outlasts the event and adds no 105.
    const Case cases[] = {
        {"home game", [](NotificationControllerTest&) {}, {0, 2, 3}},
        {"offline time prolonged",
         [](NotificationControllerTest& t) { t.boosts.OfflineTimeProlonged = true; },
         {1, 2, 3}},
        {"reminders off", [](NotificationControllerTest&) { NotificationSettings::SetReminders(false); }, {}},
        {"auto-collect ends in 45 s",
         [](NotificationControllerTest& t) { t.Boost(Game::BoostType::AutoCollect, 45); },
         {0, 2, 3}},
        {"auto-collect ends in 61 s",
         [](NotificationControllerTest& t) { t.Boost(Game::BoostType::AutoCollect, 61); },
         {0, 2, 3, 4}},
        {"double damage and money",
         [](NotificationControllerTest& t) {
             t.Boost(Game::BoostType::DamageTimesTwo, 3600);
             t.Boost(Game::BoostType::MoneyTimesTwo, 7200);
         },
         {0, 2, 3, 5, 6}},
        {"boost notices off",
         [](NotificationControllerTest& t) {
             NotificationSettings::SetBoosts(false);
             t.Boost(Game::BoostType::DamageTimesTwo, 3600);
         },
         {0, 2, 3}},
        {"event ends before the offline window", [](NotificationControllerTest& t) { t.IntoEvent(7200); }, {107}},
        {"event ends later", [](NotificationControllerTest& t) { t.IntoEvent(100000); }, {100, 107}},
        {"event ends before the boost",
         [](NotificationControllerTest& t) {
             t.IntoEvent(100000);
             t.Boost(Game::BoostType::DamageTimesTwo, 200000);
         },
         {100, 107}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so switches, boosts and event are put back before each.
        // OfflineTimeProlonged is cleared by hand because a case sets the flag directly, with no
        // boost in the list behind it.
        NotificationSettings::SetReminders(true);
        NotificationSettings::SetBoosts(true);
        env.State().ActiveBoosts.clear();
        env.State().EventId.reset();
        boosts.UpdateBoostEffects();
        boosts.OfflineTimeProlonged = false;
        c.prepare(*this);
        const auto planned = notifications.DueNotifications(false);
        EXPECT_EQ(Ids(planned), c.ids);
        for (const auto& p : planned) {
            // Reads the payload back as a tap would. It must name the run the reminder was planned
            // in: spring_0 during the event, default in the home game.
            const auto data = NotificationControllerImpl::ReadData(p.Data);
            ASSERT_TRUE(data.has_value());
            EXPECT_EQ(*data->GameStateId, env.State().IsEvent() ? "spring_0" : "default");
            EXPECT_GE(p.SecondsFromNow, NotificationControllerImpl::MinSecondsFromNow);
            EXPECT_FALSE(p.Title.empty());
            EXPECT_FALSE(p.Text.empty());
            // Finished texts: no placeholder left, one separator after an event's name.
            EXPECT_EQ(p.Title.find('{'), std::string::npos) << p.Title;
            EXPECT_EQ(p.Text.find('{'), std::string::npos) << p.Text;
            EXPECT_EQ(p.Text.find(": :"), std::string::npos) << p.Text;
            EXPECT_EQ(p.Text.find("::"), std::string::npos) << p.Text;
        }
    }
}

TEST_F(NotificationControllerTest, PausingWritesTheScheduleAndResumingRemovesTheRunningStatesOnly) {
    const NotificationSchedule& schedule = notifications.Schedule();
    // Planted before the pause to stand for another run: writing and removing the home game's
    // reminders must both leave 105 alone.
    schedule.Put({105, "An event's", "left from an event run", 1, "{}"});
    notifications.OnApplicationPause(true);
    std::set<int> written;
    for (const auto& entry : schedule.Load()) {
        written.insert(entry.Id);
    }
    EXPECT_EQ(written, (std::set<int>{0, 2, 3, 105}));
    // The time is read after the pause, so the exact comparison needs a clock that stands still in
    // between. 86400 s is one day, and the payload repeats the fire time of its entry.
    const int64_t now = Service::TimeController::Instance().GetTimestamp();
    for (const auto& entry : schedule.Load()) {
        if (entry.Id == 2) {
            EXPECT_EQ(entry.FireTimestamp, now + 86400);
            const auto data = NotificationControllerImpl::ReadData(entry.Data);
            ASSERT_TRUE(data.has_value());
            EXPECT_EQ(data->Timestamp, now + 86400);
        }
    }

    notifications.OnApplicationPause(false);
    ASSERT_EQ(schedule.Load().size(), 1u) << "a resume in the home game removes 0 to 7 only";
    EXPECT_EQ(schedule.Load()[0].Id, 105);

    // The master switch off: nothing is written.
    NotificationSettings::SetIsOn(false);
    notifications.OnApplicationPause(true);
    EXPECT_EQ(schedule.Load().size(), 1u);
    // A start removes every reminder: the game runs.
    notifications.OnApplicationStart();
    EXPECT_TRUE(schedule.Load().empty());
}

TEST_F(NotificationControllerTest, ATappedPayloadIsReportedOnceAndAForeignOneIsLeftOut) {
    const auto write = [this](const std::string& text) {
        ASSERT_TRUE(Platform::WriteFileAtomically(folder / NotificationSchedule::OpenedFileName, text));
    };
    write(NotificationControllerImpl::DataJson(1234, "spring_0"));
    const auto data = notifications.GetNotificationData();
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data->GameStateId, "spring_0");
    EXPECT_FALSE(std::filesystem::exists(folder / NotificationSchedule::OpenedFileName));
    // Puts the identical file back, so the empty answer comes from what the controller remembers
    // of the first report and not from a missing file.
    write(NotificationControllerImpl::DataJson(1234, "spring_0"));
    EXPECT_FALSE(notifications.GetNotificationData().has_value()) << "the same notification reports once";
    // A state id shaped like a path, a text that is no JSON and an object without a Timestamp all
    // give an empty result.
    for (const char* foreign : {R"({"Timestamp":5,"GameStateId":"../../etc"})", "not json", R"({"GameStateId":"x"})"}) {
        write(foreign);
        EXPECT_FALSE(notifications.GetNotificationData().has_value()) << foreign;
    }
}

TEST_F(NotificationControllerTest, ThePermissionIsAskedByAFloaterWhoseTapAsksThePlayerThenThePlatform) {
    // The desktop's service shows any program's notifications: the permission is there from the start.
    EXPECT_TRUE(notifications.HasPermission());
    EXPECT_FALSE(notifications.ShouldRequest());

    // The floater appears although ShouldRequest has just answered no: the request does not check
    // this itself, so the decision to ask lies with the caller.
    notifications.RequestNotificationPermission();
    ASSERT_EQ(env.Ui.TextFloaters.size(), 1u);
    EXPECT_EQ(env.Ui.TextFloaters[0].Type, Game::FloaterType::NotificationPermissionRequest);
    EXPECT_TRUE(env.Ui.Popups.empty()) << "nothing is asked before the tap";
    EXPECT_TRUE(env.Ui.TextFloaters[0].OnTap()) << "the tap is taken, so the floater goes";
    ASSERT_EQ(env.Ui.Popups.size(), 1u);
    const Game::GenericPopupContent& popup = env.Ui.Popups[0];
    EXPECT_EQ(popup.Title, "Notification/PermissionRequestTitle");
    ASSERT_EQ(popup.Texts.size(), 1u);
    EXPECT_EQ(popup.Texts[0], "May we tell you when a boost ends or your sparks need you?");
    ASSERT_EQ(popup.Buttons.size(), 2u);
    EXPECT_EQ(popup.Buttons[0].Label, "Main/ButtonNo");
    EXPECT_FALSE(popup.Buttons[0].Action);
    EXPECT_EQ(popup.Buttons[1].Label, "Main/ButtonYes");
    // No has nothing to run, while Yes must carry an action. It is asserted because the test calls
    // it next.
    ASSERT_TRUE(popup.Buttons[1].Action);
    // The platform answers at once; nothing more opens.
    popup.Buttons[1].Action();
    EXPECT_EQ(env.Ui.Popups.size(), 1u);
}

// What comes due is shown by the desktop's service and leaves the schedule; a tap leaves its payload for the next
// start. Without a bus (a machine without dbus-daemon) the due entry stays in the schedule for a later delivery.
TEST(NotificationDeliveryTest, ADueReminderIsShownThroughTheDesktopAndItsTapIsLeftForTheGame) {
    const std::filesystem::path folder = TestOutput::Folder();
    const NotificationSchedule schedule = NotificationSchedule::InDataFolder(folder);
    // Delivery runs at time 2000 below, so the entry for 1000 is due and the one for 5000 is not.
    schedule.Put(
        {2, "Your sparks miss you", "Come back and play", 1000, NotificationControllerImpl::DataJson(1000, "default")});
    schedule.Put({3, "Later", "Not yet", 5000, NotificationControllerImpl::DataJson(5000, "default")});

    Fakes::NotificationDaemon daemon(folder / "bus");
    if (!daemon.Started()) {
        // The variable may still point to the session bus of the machine, where a real
        // notification would pop up. Once it is removed, delivery finds no bus, returns 0 and
        // keeps both entries.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        EXPECT_EQ(NotificationControllerImpl::DeliverFromSchedule(folder, 2000, {}), 0);
        EXPECT_EQ(schedule.Load().size(), 2u) << "kept for a later delivery: " << daemon.Error();
        return;
    }
    daemon.TapEverything(true);
    bool tapped = false;
    // The result is the number of reminders shown. Delivery is a static call that works from the
    // folder, so no controller has to exist.
    EXPECT_EQ(NotificationControllerImpl::DeliverFromSchedule(folder, 2000, [&tapped] { tapped = true; }), 1);
    ASSERT_TRUE(daemon.WaitForShown(1));
    const auto shown = daemon.ShownSoFar();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].summary, "Your sparks miss you");
    EXPECT_EQ(shown[0].body, "Come back and play");
    // In the desktop notification protocol, the action named default is the one a click on the
    // notification itself invokes. Without it the tap would have nothing to report.
    EXPECT_NE(std::find(shown[0].actions.begin(), shown[0].actions.end(), "default"), shown[0].actions.end());
    // The tap comes back over the bus and has to be pumped for. 100 rounds of 20 ms wait about two
    // seconds, and the loop ends early once the callback has run.
    for (int i = 0; i < 100 && !tapped; ++i) {
        Platform::DesktopNotifier::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(tapped);
    ASSERT_EQ(schedule.Load().size(), 1u);
    EXPECT_EQ(schedule.Load()[0].Id, 3);
    std::string opened;
    ASSERT_TRUE(Platform::ReadWholeFile(folder / NotificationSchedule::OpenedFileName, opened));
    EXPECT_EQ(NotificationControllerImpl::ReadData(opened)->Timestamp, 1000);
}

TEST(NotificationStartTest, ATappedPayloadNamingAStateTheSaveDoesNotHoldOpensTheHomeGame) {
    Harness::GameHarness game("NotificationStart", false);
    game.Services.LeaveNotificationsToTheGame();
    // The payload has to be in place before Boot, because the start is what reads it. A state
    // missing from the save must not stop the start: the home game opens, and the file is removed
    // all the same, so the next start does not meet it again.
    std::filesystem::create_directories(game.DataFolder());
    ASSERT_TRUE(Platform::WriteFileAtomically(game.DataFolder() / NotificationSchedule::OpenedFileName,
                                              NotificationControllerImpl::DataJson(1700000100, "winter_7")));
    game.Boot();
    EXPECT_FALSE(game.State().IsEvent());
    EXPECT_FALSE(std::filesystem::exists(game.DataFolder() / NotificationSchedule::OpenedFileName));
    game.Quit();
}

} // namespace
