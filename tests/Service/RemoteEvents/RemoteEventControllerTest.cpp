/*
 * Drives the remote event controller with hand-made server times and checks which events are
 * active and which factors result. Events are built with a small helper, handed over through
 * Initialize, and then processed either in one go with ProcessEvents or through the separate start
 * and expiry steps. The fixture listens to the two events on the bus and writes them to a log, so
 * tests can check what was announced and in which order. Tests clear that log before the step they
 * want to look at.
 */
#include "Service/RemoteEvents/RemoteEventController.h"
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Service::RemoteEvents::RemoteEvent;
using Service::RemoteEvents::RemoteEventController;
using Service::RemoteEvents::RemoteEventType;

// Sets only what the tests vary; title, texts and the rest keep the defaults of RemoteEvent.
RemoteEvent Event(RemoteEventType type, int64_t start, int64_t end, double value) {
    RemoteEvent event;
    event.Type = type;
    event.StartServerTimestamp = start;
    event.EndServerTimestamp = end;
    event.DoubleValue = value;
    return event;
}

struct Factors {
    double damage;
    double money;
    double upgrades;
    double newBall;
    double levelUp;
};

// Copies the factors at this moment. The values are matched to the struct by position, so the
// order here must stay that of the fields in Factors.
Factors Of(const RemoteEventController& c) {
    return {c.DamageFactor, c.MoneyEarnedFactor, c.UpgradeCostsFactor, c.NewBallCostsFactor, c.BallLevelUpCostsFactor};
}

class RemoteEventControllerTest : public ::testing::Test {
protected:
    RemoteEventControllerTest() {
        EventBus::OnRemoteEventsUpdated.Add(this, [this] { log.push_back("updated"); });
        EventBus::OnRemoteEventExpired.Add(this, [this](const RemoteEvent& event) {
            // Raised while the event is still active.
            const auto& active = controller.ActiveRemoteEvents();
            // An event counts as listed only if its end matches as well as ==, so another event of
            // the same type with a different end is not mistaken for it.
            const bool listed = std::any_of(active.begin(), active.end(), [&event](const RemoteEvent& a) {
                return a.EndServerTimestamp == event.EndServerTimestamp && a == event;
            });
            // The type is logged as its number, so an expiring MoneyEarned event that is still
            // active reads "expired 1 listed".
            log.push_back(std::string("expired ") + std::to_string(static_cast<int>(event.Type)) +
                          (listed ? " listed" : " gone"));
        });
    }
    // The handlers capture this fixture, so they must be gone from the bus before the next test
    // raises anything.
    ~RemoteEventControllerTest() override {
        EventBus::OnRemoteEventsUpdated.Remove(this);
        EventBus::OnRemoteEventExpired.Remove(this);
    }

    Fakes::GameTestEnvironment env;
    RemoteEventController controller;
    std::vector<std::string> log;
};

TEST_F(RemoteEventControllerTest, TheFactorsFollowTheServerClockThroughTheConfiguredWindows) {
    // Windows in server seconds: damage 1000-1999 (x1.1, rounded to single precision first), two money events
    // overlapping 1500-2000, upgrade costs 3000 (one second), announcements change nothing.
    std::vector<RemoteEvent> events{
        Event(RemoteEventType::Damage, 1000, 1999, 1.1),
        Event(RemoteEventType::MoneyEarned, 1500, 2500, 2.0),
        Event(RemoteEventType::MoneyEarned, 1200, 2000, 1.5),
        Event(RemoteEventType::UpgradeCosts, 3000, 3000, 0.5),
        Event(RemoteEventType::NewBallCosts, 4000, 5000, 0.8),
        Event(RemoteEventType::BallLevelUpCosts, 4500, 5000, 0.7),
        Event(RemoteEventType::AnnouncementOnly, 0, 10000, 9.0),
        Event(RemoteEventType::DailyPerks, 0, 10000, 9.0),
    };
    controller.Initialize(events);
    // The expected damage factor takes the same detour through float. That moves 1.1 by about
    // 0.00000002, far more than EXPECT_DOUBLE_EQ lets pass, so a plain 1.1 would fail.
    const double damage = static_cast<double>(static_cast<float>(1.1));
    struct Case {
        int64_t server;
        Factors expected;
        std::size_t active;
    };
    // Both ends of a window are inclusive: damage still counts at 1999 and is gone at 2000.
    // Overlapping events of one type multiply, so money is 2.0 * 1.5 = 3.0 until the shorter one
    // has passed 2000, then 2.0. The active count includes the announcement and daily perks
    // events, which run throughout, so 2 is the lowest; at 1500 it is those two, damage and both
    // money events, 5 in all.
    const Case cases[] = {
        {999, {1, 1, 1, 1, 1}, 2},         {1000, {damage, 1, 1, 1, 1}, 3}, {1500, {damage, 3.0, 1, 1, 1}, 5},
        {1999, {damage, 3.0, 1, 1, 1}, 5}, {2000, {1, 3.0, 1, 1, 1}, 4},    {2001, {1, 2.0, 1, 1, 1}, 3},
        {3000, {1, 1, 0.5, 1, 1}, 3},      {3001, {1, 1, 1, 1, 1}, 2},      {4500, {1, 1, 1, 0.8, 0.7}, 4},
        {5000, {1, 1, 1, 0.8, 0.7}, 4},    {5001, {1, 1, 1, 1, 1}, 2},
    };
    // The same controller goes through all rows in ascending time, so each row also checks that
    // what the earlier ones started has been ended.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        controller.ProcessEvents(c.server);
        const Factors f = Of(controller);
        EXPECT_DOUBLE_EQ(f.damage, c.expected.damage);
        EXPECT_DOUBLE_EQ(f.money, c.expected.money);
        EXPECT_DOUBLE_EQ(f.upgrades, c.expected.upgrades);
        EXPECT_DOUBLE_EQ(f.newBall, c.expected.newBall);
        EXPECT_DOUBLE_EQ(f.levelUp, c.expected.levelUp);
        EXPECT_EQ(controller.ActiveRemoteEvents().size(), c.active);
    }
}

TEST_F(RemoteEventControllerTest, StartsSkipActiveTypesAndExpiriesAnnounceFirstAndDropOnlyTheEndedOne) {
    controller.Initialize({Event(RemoteEventType::MoneyEarned, 100, 200, 2.0),
                           Event(RemoteEventType::MoneyEarned, 150, 400, 1.5),
                           Event(RemoteEventType::Damage, 300, 400, 2.0)});
    controller.ProcessEvents(100);
    ASSERT_EQ(controller.ActiveRemoteEvents().size(), 1u);
    // Drops whatever the first ProcessEvents announced, so the log shows only the steps below.
    log.clear();

    // The second money event's window holds 160, but its type is active already.
    controller.ProcessRemoteEventStarts(160);
    EXPECT_EQ(controller.ActiveRemoteEvents().size(), 1u);
    EXPECT_TRUE(log.empty());

    // The first ends; only it goes, announced while still listed, and no update is raised.
    controller.ProcessExpiries(201);
    EXPECT_EQ(log, (std::vector<std::string>{"expired 1 listed"}));
    EXPECT_TRUE(controller.ActiveRemoteEvents().empty());
    // The factor is already back to 1.0 here, although no update was raised: expiry recalculates
    // by itself.
    EXPECT_DOUBLE_EQ(controller.MoneyEarnedFactor, 1.0);

    // Now the second money event and the damage event start together.
    log.clear();
    // At 300 both remaining windows are open, 150-400 and 300-400, and no money event is active
    // any more. Two events start but "updated" is raised once, and money is 1.5 rather than 3.0
    // because the first event has left.
    controller.ProcessRemoteEventStarts(300);
    EXPECT_EQ(log, (std::vector<std::string>{"updated"}));
    EXPECT_DOUBLE_EQ(controller.MoneyEarnedFactor, 1.5);
    EXPECT_DOUBLE_EQ(controller.DamageFactor, 2.0);
}

TEST_F(RemoteEventControllerTest, WithoutConfiguredEventsNothingChangesAndAListFromTheOperatorsIsReadStrictly) {
    // Initialize is deliberately not called: all three steps must cope with having no events.
    controller.ProcessEvents(100);
    controller.ProcessRemoteEventStarts(100);
    controller.ProcessExpiries(100);
    const Factors f = Of(controller);
    EXPECT_EQ(f.damage * f.money * f.upgrades * f.newBall * f.levelUp, 1.0);
    EXPECT_TRUE(log.empty());

    // A bad entry costs only itself, the others are still read. The last entry has no times at all
    // and is kept, so missing times do not count as a reversed window; its missing button text
    // becomes "Nice!".
    const auto read = RemoteEvent::ListFromJson(
        R"([{"Type":1,"StartServerTimestamp":10,"EndServerTimestamp":20,"DoubleValue":2,"Title":"Double"},
            {"Type":42,"StartServerTimestamp":10,"EndServerTimestamp":20},
            {"Type":0,"StartServerTimestamp":30,"EndServerTimestamp":20},
            {"Type":5,"Body":"Hello"}])");
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 2u) << "the unknown type and the window that ends before it starts are left out";
    EXPECT_EQ((*read)[0].Title, "Double");
    EXPECT_EQ((*read)[1].ButtonText, "Nice!");
    // An object in place of the list makes the whole read fail, which is told apart from a list
    // with nothing usable in it.
    EXPECT_FALSE(RemoteEvent::ListFromJson(R"({"Type":1})").has_value());
}

} // namespace
