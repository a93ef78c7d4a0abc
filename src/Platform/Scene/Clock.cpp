/*
 * Detaches a dying clock from Time, leaving any other current clock alone.
 */
#include "Platform/Scene/Clock.h"

#include "Platform/Scene/Time.h"

namespace Platform {

Clock::~Clock() {
    if (&Time::GetClock() == this) {
        Time::SetClock(nullptr);
    }
}

} // namespace Platform
