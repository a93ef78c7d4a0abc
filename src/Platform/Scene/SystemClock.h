#pragma once

#include "Platform/Scene/Clock.h"

namespace Platform {

// The real clocks of the machine. Real seconds count a system suspend too (as a phone's uptime does), so a
// real-time interval that spans a sleep of the device is not shortened.
class SystemClock final : public Clock {
public:
    SystemClock();

    int64_t DeviceUnixSeconds() const override;
    double RealSeconds() const override;

private:
    double start_; // reading of the boot-time clock when this clock was made
};

} // namespace Platform
