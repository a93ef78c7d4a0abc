#pragma once

#include "Platform/Scene/Clock.h"

namespace Platform {

// A clock that moves only when told to, for tests and for headless runs as fast as the machine allows.
class ManualClock final : public Clock {
public:
    // 1'700'000'000 is 2023-11-14 22:13:20 UTC: a plausible "now" for tests that do not care.
    explicit ManualClock(int64_t deviceUnixSeconds = 1'700'000'000);

    int64_t DeviceUnixSeconds() const override;
    double RealSeconds() const override;

    // Moves real time and device time forward together. Negative or non-finite amounts are ignored: real time
    // never goes back (set the device time to test a device clock that jumps).
    void Advance(double seconds);
    // Sets the device time (it may jump back, as a user may set the device's clock); real time is untouched.
    void SetDeviceUnixSeconds(int64_t seconds);

private:
    double real_ = 0.0;
    int64_t deviceBase_;          // device seconds at the last SetDeviceUnixSeconds
    double deviceAdvanced_ = 0.0; // seconds advanced since then, kept apart so that fractions add up exactly
};

} // namespace Platform
