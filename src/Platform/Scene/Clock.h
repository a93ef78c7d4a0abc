#pragma once

#include <cstdint>

namespace Platform {

// The source of wall-clock and monotonic time for the whole game; tests swap in a ManualClock.
class Clock {
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    // A clock that the Time facade still reads detaches itself, so no reader is left with a dangling clock.
    virtual ~Clock();

    // The device's UTC time in whole seconds since 1970, truncated toward zero.
    virtual int64_t DeviceUnixSeconds() const = 0;
    // Monotonic seconds since the clock started; never goes back.
    virtual double RealSeconds() const = 0;
};

} // namespace Platform
