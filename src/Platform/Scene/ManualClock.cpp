#include "Platform/Scene/ManualClock.h"

#include <cmath>

namespace Platform {

namespace {
// Sums like ten times 0.1 land a hair below the whole second; they still count as the whole second.
constexpr double Tolerance = 1e-9;
} // namespace

ManualClock::ManualClock(int64_t deviceUnixSeconds) : deviceBase_(deviceUnixSeconds) {}

int64_t ManualClock::DeviceUnixSeconds() const {
    return deviceBase_ + static_cast<int64_t>(std::floor(deviceAdvanced_ + Tolerance));
}

double ManualClock::RealSeconds() const {
    return real_;
}

void ManualClock::Advance(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        return;
    }
    real_ += seconds;
    deviceAdvanced_ += seconds;
}

void ManualClock::SetDeviceUnixSeconds(int64_t seconds) {
    deviceBase_ = seconds;
    deviceAdvanced_ = 0.0;
}

} // namespace Platform
