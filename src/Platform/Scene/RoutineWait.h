#pragma once

#include "Platform/Scene/RoutineHandle.h"

#include <cstdint>
#include <functional>

namespace Platform {

// What a suspended routine waits for, fixed when it awaits (so one wait object can be awaited again and again).
struct RoutineWait {
    enum class Kind : uint8_t {
        None,        // not waiting (running, or not started yet)
        GameSeconds, // until Time::GameTime() reaches `until`
        RealSeconds, // until Time::RealSinceStartup() reaches `until`
        Frames,      // until Time::FrameCount() reaches `count`
        Until,       // until `predicate` answers true, asked once per frame
        FixedStep,   // until Time::StepCount() reaches `count`, checked after each fixed step
        Routine,     // until the routine `other` has ended
    };

    Kind kind = Kind::None;
    double until = 0.0;
    uint64_t count = 0;
    // Lives in the awaited Wait object, which outlives the suspension (it sits in the waiting coroutine's frame).
    const std::function<bool()>* predicate = nullptr;
    RoutineHandle other;
};

} // namespace Platform
