/*
 * Checks how server time is worked out from the device clock and a saved difference, and when the
 * server is asked for its time. Asking for the server timestamp can itself send a request, which
 * lands in the fake cloud functions; the test then answers it by hand with Success or Fail. The
 * difference is device time minus server time, so a positive one means that the server is behind.
 * The clock under test is the shared instance, and each test counts on it starting without a
 * measurement.
 */
#include "Service/TimeController.h"
#include "Game/Persistence/MetaState.h"

#include "Fakes/GameTestEnvironment.h"
#include "Fakes/RecordingHub.h"

#include <gtest/gtest.h>

namespace {

using Fakes::GameTestEnvironment;
using Service::TimeController;

struct ClockFixture {
    GameTestEnvironment env;
    Fakes::FakeCloudFunctions cloud;
    Fakes::FakeOfflineController offline;
    TimeController& clock = TimeController::Instance();

    // The controllers are reached through global instance pointers, so the fakes must be in place
    // before the clock is first asked for a time.
    ClockFixture() {
        env.Install(Service::CloudFunctions::Instance, &cloud);
        env.Install(Game::OfflineController::Instance, &offline);
    }
};

TEST(TimeControllerTest, WithoutAnyDifferenceServerTimeIsDeviceTime) {
    ClockFixture f;
    EXPECT_EQ(f.clock.GetServerTimestamp(), GameTestEnvironment::Now);
    EXPECT_EQ(f.cloud.Requests.size(), 1u);
}

TEST(TimeControllerTest, MeasuredDifferenceCorrectsAndIsSavedAndAnnounced) {
    ClockFixture f;
    f.clock.GetServerTimestamp();
    // Created after the request but before its answer, since the announcement is raised by the
    // answer.
    Fakes::RecordingHub hub;
    // The server is 100 s behind the device.
    f.cloud.Requests[0].Success(GameTestEnvironment::Now - 100);
    EXPECT_EQ(f.clock.GetServerTimestamp(), GameTestEnvironment::Now - 100);
    EXPECT_EQ(f.env.Meta().LastServerTimestampDiff, 100);
    EXPECT_EQ(hub.Events, std::vector<std::string>{"ServerTimeSynchronized"});
    // Measured once per process: no more requests, even after 30 s and more.
    f.env.Clock.Advance(100000);
    f.clock.GetServerTimestamp();
    f.clock.SyncServerTime();
    EXPECT_EQ(f.cloud.Requests.size(), 1u);
}

TEST(TimeControllerTest, RequestsAreAtLeastThirtySecondsApart) {
    ClockFixture f;
    f.clock.GetServerTimestamp();
    f.env.Clock.Advance(10);
    f.clock.GetServerTimestamp();
    EXPECT_EQ(f.cloud.Requests.size(), 1u);
    // 10 + 20 = 30 seconds since the first request: exactly thirty is enough.
    f.env.Clock.Advance(20);
    f.clock.GetServerTimestamp();
    EXPECT_EQ(f.cloud.Requests.size(), 2u);
}

// A saved difference is used at once, but a failed first request is retried until this process measures.
TEST(TimeControllerTest, SavedDifferenceIsUsedWhileFailedRequestsAreRetried) {
    ClockFixture f;
    f.env.Meta().LastServerTimestampDiff = 40;
    EXPECT_EQ(f.clock.GetServerTimestamp(), GameTestEnvironment::Now - 40);
    f.cloud.Requests[0].Fail("WARNING: Response canceled or faulted: offline");
    EXPECT_TRUE(f.env.Logged("Response canceled or faulted"));
    // Using a saved difference is not the same as having measured, and only a measurement stops
    // the requests.
    EXPECT_FALSE(f.clock.HasMeasuredThisProcess());

    f.env.Clock.Advance(30);
    EXPECT_EQ(f.clock.GetServerTimestamp(), GameTestEnvironment::Now + 30 - 40);
    ASSERT_EQ(f.cloud.Requests.size(), 2u);
    // The device is at Now + 30 and the server says Now + 23, so the new difference is 7 and
    // replaces the saved 40.
    f.cloud.Requests[1].Success(GameTestEnvironment::Now + 30 - 7);
    EXPECT_EQ(f.clock.GetServerTimestamp(), GameTestEnvironment::Now + 30 - 7);
    EXPECT_EQ(f.env.Meta().LastServerTimestampDiff, 7);
}

TEST(TimeControllerTest, OfflineCalculationTimeIsTheTimestamp) {
    ClockFixture f;
    f.env.Meta().LastServerTimestampDiff = 25;
    f.offline.Calculating = true;
    f.offline.Timestamp = 1'600'000'000;
    EXPECT_EQ(f.clock.GetTimestamp(), 1'600'000'000);
    // The difference is applied to the offline timestamp too, not just to the device clock.
    EXPECT_EQ(f.clock.GetServerTimestamp(), 1'600'000'000 - 25);
    f.offline.Calculating = false;
    EXPECT_EQ(f.clock.GetTimestamp(), GameTestEnvironment::Now);
}

TEST(TimeControllerTest, NoRequestWithoutCloudFunctionsAndAWildSavedDifferenceDoesNotOverflow) {
    ClockFixture f;
    f.env.Install(Service::CloudFunctions::Instance, nullptr);
    // Subtracting this value would add nearly the largest int64_t to the current time; the result
    // stops at the maximum instead of wrapping round.
    f.env.Meta().LastServerTimestampDiff = std::numeric_limits<int64_t>::min() + 1;
    EXPECT_EQ(f.clock.GetServerTimestamp(), std::numeric_limits<int64_t>::max());
    EXPECT_TRUE(f.cloud.Requests.empty());
}

TEST(TimeControllerTest, ClockSetBackDoesNotBlockRequests) {
    ClockFixture f;
    f.clock.SyncServerTime();
    f.cloud.Requests[0].Fail("no network");
    // The last request now seems to lie an hour in the future. An elapsed time of -3600 seconds
    // must not be read as "less than thirty", or requests would stop until the clock caught up.
    f.env.Clock.SetDeviceUnixSeconds(GameTestEnvironment::Now - 3600);
    f.clock.SyncServerTime();
    EXPECT_EQ(f.cloud.Requests.size(), 2u);
}

} // namespace
