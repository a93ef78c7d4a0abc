/*
 * Reads the machine's clocks: wall time as whole Unix seconds, and real time as the current
 * boot-clock reading less the one taken at construction.
 */
#include "Platform/Scene/SystemClock.h"

#include <chrono>
#include <ctime>

namespace Platform {

namespace {

double BootSeconds() {
#if defined(CLOCK_BOOTTIME)
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
#endif
    // Used when CLOCK_BOOTTIME is not defined or its read fails.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

} // namespace

SystemClock::SystemClock() : start_(BootSeconds()) {}

int64_t SystemClock::DeviceUnixSeconds() const {
    // duration_cast truncates toward zero, also for instants before 1970.
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

double SystemClock::RealSeconds() const {
    const double elapsed = BootSeconds() - start_;
    // A reading below start_ gives 0, so elapsed time is not negative.
    return elapsed > 0.0 ? elapsed : 0.0;
}

} // namespace Platform
