/*
 * Checks when the daily perks reset, what an answer from the cloud functions does to the saved
 * perks, and when the next request goes out. The first two tests call static functions with given
 * instants and time zones. The others run the controller as a scene component against a fake that
 * keeps each request until the test answers it. Answers reach the saved record, and the update
 * event follows on a later frame, so the tests step a frame before counting announcements.
 */
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "Service/CloudFunctions.h"
#include "Service/DailyPerks/DailyPerksControllerImpl.h"
#include "UI/UiFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Service::DailyPerks::DailyPerksController;
using Service::DailyPerks::DailyPerksControllerImpl;

TEST(DailyPerksResetTest, SecondsUntilTheResetAroundMidnightInSeveralZones) {
    constexpr int64_t Midnight = 1'700'006'400; // a UTC midnight (19675 days after 1970)
    struct Case {
        int64_t utcNow;
        int offset;
        int expected;
    };
    // The expected value is what is left of the local day, local time being UTC plus the offset.
    // In the first case 84600 + 3600 = 88200 s, which is 1800 s into the next day, so 86400 - 1800
    // = 84600 remain. Exactly at local midnight the answer is a full 86400, not 0. The last case
    // has a local time before the UTC midnight: 600 - 1200 = -600, so 600 s remain.
    const Case cases[] = {
        {Midnight + 23 * 3600 + 1800, 3600, 84600}, // 23:30 UTC, one hour east: 00:30 there
        {Midnight + 2 * 3600, -18000, 10800},       // 02:00 UTC, five hours west: 21:00 there
        {Midnight, 0, 86400},                       // exactly at the reset
        {Midnight - 1, 0, 1},                       // the last second of the day
        {Midnight + 1, 0, 86399},
        {Midnight + 10 * 3600, 50400, 86400},  // fourteen hours east: midnight there
        {Midnight + 12 * 3600 - 1, -43200, 1}, // twelve hours west: one second before midnight there
        {Midnight + 600, -1200, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.utcNow - Midnight) + " " + std::to_string(c.offset));
        EXPECT_EQ(DailyPerksController::SecondsUntilReset(c.utcNow, c.offset), c.expected);
    }
}

TEST(DailyPerksResetTest, TheDeviceOffsetIsTheZonesOffsetAtThatInstant) {
    const char* before = std::getenv("TZ");
    // Copied before setenv, which may invalidate the text getenv returned; afterwards the pointer
    // serves only to tell an unset TZ from an empty one.
    const std::string kept = before != nullptr ? before : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    EXPECT_EQ(DailyPerksControllerImpl::DeviceUtcOffsetSeconds(1'700'000'000), 3600) << "November: winter time";
    EXPECT_EQ(DailyPerksControllerImpl::DeviceUtcOffsetSeconds(1'690'000'000), 7200) << "July: summer time";
    if (before != nullptr) {
        setenv("TZ", kept.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // The C library has to read the restored TZ again, or later tests in this process would keep
    // Berlin time.
    tzset();
}

// Keeps the daily-perks requests; the test answers them.
class PerksFunctions final : public Service::CloudFunctions {
public:
    using Callback = std::function<void(std::optional<Service::DailyPerksResponse>, std::optional<std::string>)>;
    // Entries stay after being answered, so the size is the number of requests made so far.
    std::vector<Callback> Requests;

    void GetServerTime(std::function<void(int64_t)>, std::function<void(const std::string&)>) override {}
    void GetAdminMessages(
        std::function<void(std::optional<Service::GetAdminMessagesResponse>, std::optional<std::string>)>) override {}
    void SetAdminMessageRead(const std::string&, std::function<void(std::optional<std::string>)>) override {}
    void UpdateDailyPerks(int, Callback callback) override { Requests.push_back(std::move(callback)); }
    void SignStoreReceipt(const std::string&, const std::string&,
                          std::function<void(std::optional<std::string>, std::optional<std::string>)>) override {}
    void VerifyStoreReceipt(const std::string&, const std::string&, const std::string&,
                            std::function<void(std::optional<CheckedReceipt>, std::optional<std::string>)>) override {}
    // Answers the newest request and needs at least one. The callback is copied first because a
    // request made from inside it would grow the vector and could move the stored one.
    void Answer(bool hasNew, int day, int offset) {
        Callback callback = Requests.back();
        callback(Service::DailyPerksResponse{hasNew, day, offset}, std::nullopt);
    }
};

class DailyPerksControllerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        env.Install(Service::CloudFunctions::Instance, &functions);
        EventBus::OnDailyPerksUpdated.Add(this, [this] { ++updates; });
        perks = &GetScene().CreateObject("DailyPerks").AddComponent<DailyPerksControllerImpl>();
    }
    // The handler captures this fixture, so it is removed before the fixture goes away.
    void TearDown() override {
        EventBus::OnDailyPerksUpdated.Remove(this);
        UiFixture::TearDown();
    }
    Game::Persistence::DailyPerks& Saved() { return *env.Meta().DailyPerks; }
    // The game's clock and the loop's move together.
    void Step(double seconds, double dt) {
        // The small tolerance keeps rounding in the summed steps from adding an extra frame.
        // Step(4.5, 0.5) runs nine frames.
        for (double done = 0.0; done + 1e-9 < seconds; done += dt) {
            env.Clock.Advance(dt);
            Frame(dt);
        }
    }

    Fakes::GameTestEnvironment env;
    PerksFunctions functions;
    DailyPerksControllerImpl* perks = nullptr;
    int updates = 0;
};

TEST_F(DailyPerksControllerTest, ANewDayRaisesEveryFlagOnceAndEachAnswerArmsOneRefreshAfterTheReset) {
    env.Meta().DailyPerks = std::make_shared<Game::Persistence::DailyPerks>();
    perks->Initialize();
    ASSERT_EQ(functions.Requests.size(), 1u);
    functions.Answer(true, 7, 3600);
    EXPECT_EQ(updates, 0) << "announced on the next frame";
    Frame();
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(Saved().HasNewDailyPerk && Saved().HasNewPremiumPerk && Saved().HasNewDailyAdOffer &&
                Saved().HasNewDailyPremiumOffer);
    EXPECT_EQ(Saved().NumberedDay, 7);
    EXPECT_EQ(Saved().UtcOffsetSeconds, 3600);

    // The player takes the perk; the same day's next answer is false and clears nothing it did not set.
    Saved().HasNewDailyPerk = false;
    const int reset = perks->GetSecondsUntilReset();
    ASSERT_GT(reset, 0);
    // Stops one second short of the reset; the following three seconds end two seconds past it,
    // enough for the refresh but with only one request expected.
    Step(reset - 1.0, 1.0);
    EXPECT_EQ(functions.Requests.size(), 1u) << "no refresh before the reset";
    Step(3.0, 1.0);
    ASSERT_EQ(functions.Requests.size(), 2u) << "one refresh a second after the reset";
    functions.Answer(false, 7, -3600);
    Frame();
    EXPECT_EQ(updates, 2) << "a false answer is announced too";
    EXPECT_FALSE(Saved().HasNewDailyPerk);
    EXPECT_TRUE(Saved().HasNewPremiumPerk);
    EXPECT_EQ(Saved().UtcOffsetSeconds, -3600) << "the offset is stored from every answer";
}

TEST_F(DailyPerksControllerTest, AFailedRequestIsRetriedWithBackOffAndAgainAtTheSignIn) {
    perks->Initialize();
    ASSERT_EQ(functions.Requests.size(), 1u);
    functions.Requests.back()(std::nullopt, std::string("UNAUTHENTICATED"));
    Frame();
    EXPECT_EQ(updates, 0) << "an error stores and announces nothing";
    // The waits bracket each delay: 4.5 s then 5.5 s around the first, 9.5 s then 10.5 s around
    // the doubled one.
    Step(4.5, 0.5);
    EXPECT_EQ(functions.Requests.size(), 1u);
    Step(1.0, 0.5);
    ASSERT_EQ(functions.Requests.size(), 2u) << "retried after 5 s";
    functions.Requests.back()(std::nullopt, std::string("UNAVAILABLE"));
    Step(9.5, 0.5);
    EXPECT_EQ(functions.Requests.size(), 2u) << "then after 10 s";
    Step(1.0, 0.5);
    EXPECT_EQ(functions.Requests.size(), 3u);

    // The first request of a first start comes before the sign-in; the sign-in asks again.
    EventBus::AuthStateChanged(nullptr, true);
    // The sign-in asks at once, without a frame, although the third request is still unanswered;
    // the answer below goes to the fourth.
    ASSERT_EQ(functions.Requests.size(), 4u);
    functions.Answer(true, 1, 0);
    Frame();
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(Saved().HasNewDailyPerk);
}

} // namespace
