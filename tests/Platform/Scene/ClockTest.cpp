/*
 * Pins down the two readings a clock gives: device time in whole Unix seconds, and real time as a
 * running count of seconds. The manual clock moves both through Advance, while the device reading
 * can also be set on its own; the system clock is only held to loose bounds.
 */
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/SystemClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

using Platform::ManualClock;

TEST(SceneClockTest, ManualClockMovesBothClocksTogether) {
    ManualClock clock(1'000);
    // Added up in binary, ten times 0.1 falls just short of 1, so plain truncation would still
    // read 1'000.
    for (int i = 0; i < 10; ++i) {
        clock.Advance(0.1);
    }
    EXPECT_EQ(clock.DeviceUnixSeconds(), 1'001) << "ten tenths are a whole second, binary rounding or not";
    EXPECT_NEAR(clock.RealSeconds(), 1.0, 1e-12);
    clock.Advance(0.5);
    EXPECT_EQ(clock.DeviceUnixSeconds(), 1'001) << "device seconds are truncated";
    clock.Advance(0.5);
    EXPECT_EQ(clock.DeviceUnixSeconds(), 1'002);
}

TEST(SceneClockTest, ManualClockNeverRunsRealTimeBackwards) {
    ManualClock clock(500);
    clock.Advance(2.0);
    // Negative, NaN and infinite steps are ignored whole, leaving only the 2.0 on both clocks.
    clock.Advance(-1.0);
    clock.Advance(std::numeric_limits<double>::quiet_NaN());
    clock.Advance(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(clock.RealSeconds(), 2.0);
    EXPECT_EQ(clock.DeviceUnixSeconds(), 502);

    // The device clock may be set back (a player changing the date); real time goes on untouched.
    clock.SetDeviceUnixSeconds(100);
    clock.Advance(1.0);
    EXPECT_EQ(clock.DeviceUnixSeconds(), 101);
    EXPECT_DOUBLE_EQ(clock.RealSeconds(), 3.0);
}

TEST(SceneClockTest, SystemClockReadsTheMachine) {
    const Platform::SystemClock clock;
    // The two readings are taken at different moments, hence the slack.
    EXPECT_NEAR(static_cast<double>(clock.DeviceUnixSeconds()), static_cast<double>(std::time(nullptr)), 2.0);
    const double first = clock.RealSeconds();
    const double second = clock.RealSeconds();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 5.0) << "counted from the clock's start, not from boot";
    EXPECT_GE(second, first);
}

} // namespace
