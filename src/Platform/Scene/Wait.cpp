/*
 * Turns a Wait into the RoutineWait that a suspended routine carries in its promise. The factory
 * functions only store a kind and its argument; await_suspend reads the clocks and counters at the
 * co_await and works out the deadline there. Returning false lets the routine go on at once, and
 * returning true leaves it suspended.
 */
#include "Platform/Scene/Wait.h"

#include "Platform/Scene/RoutineScheduler.h"
#include "Platform/Scene/Time.h"

#include <cmath>
#include <utility>

namespace Platform {

bool Wait::await_suspend(Routine::Frame frame) const {
    Routine::promise_type& promise = frame.promise();
    // Read from the root frame's promise, not from that of the awaiting frame.
    if (promise.root.promise().stopRequested) {
        return true; // suspend; whoever resumed the routine sees the stop and destroys it
    }
    RoutineWait wait;
    wait.kind = kind_;
    switch (kind_) {
    case RoutineWait::Kind::GameSeconds:
        wait.until = Time::GameTime() + seconds_;
        break;
    case RoutineWait::Kind::RealSeconds:
        wait.until = Time::RealSinceStartup() + seconds_;
        break;
    case RoutineWait::Kind::Frames:
        if (frames_ <= 0) {
            return false;
        }
        // At frame 10, WaitFrames(1) gives 11. The check above keeps a negative count from
        // becoming a huge unsigned one.
        wait.count = Time::FrameCount() + static_cast<uint64_t>(frames_);
        break;
    case RoutineWait::Kind::Until:
        // Calling an empty std::function would throw, so it counts as already true.
        if (!predicate_ || predicate_()) {
            return false;
        }
        wait.predicate = &predicate_;
        break;
    case RoutineWait::Kind::FixedStep:
        wait.count = Time::StepCount() + 1;
        break;
    case RoutineWait::Kind::Routine:
        if (promise.scheduler == nullptr || !promise.scheduler->IsRunning(other_)) {
            return false;
        }
        wait.other = other_;
        break;
    case RoutineWait::Kind::None:
        return false;
    }
    // Written only when a new wait begins; the false returns leave the promise's wait untouched.
    promise.wait = wait;
    return true;
}

Wait WaitSeconds(double seconds) {
    Wait wait(RoutineWait::Kind::GameSeconds);
    wait.seconds_ = seconds > 0.0 ? seconds : 0.0; // NaN and negative wait nothing
    return wait;
}

Wait WaitSecondsRealtime(double seconds) {
    Wait wait(RoutineWait::Kind::RealSeconds);
    wait.seconds_ = seconds > 0.0 ? seconds : 0.0;
    return wait;
}

Wait WaitFrames(int frames) {
    Wait wait(RoutineWait::Kind::Frames);
    wait.frames_ = frames;
    return wait;
}

Wait WaitUntil(std::function<bool()> predicate) {
    Wait wait(RoutineWait::Kind::Until);
    wait.predicate_ = std::move(predicate);
    return wait;
}

Wait WaitFixedStep() {
    return Wait(RoutineWait::Kind::FixedStep);
}

Wait operator co_await(RoutineHandle handle) {
    Wait wait(RoutineWait::Kind::Routine);
    wait.other_ = handle;
    return wait;
}

} // namespace Platform
