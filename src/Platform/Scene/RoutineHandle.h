#pragma once

#include <cstdint>

namespace Platform {

// Names one started routine. It stays safe to keep after the routine ended: queries then answer "not running".
// `co_await handle` inside another routine waits until that routine has ended, however it ended.
struct RoutineHandle {
    uint32_t slot = 0; // where the scheduler keeps the routine
    uint64_t id = 0;   // unique per started routine; 0 names none

    bool IsEmpty() const { return id == 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

} // namespace Platform
