#pragma once

#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Scene/RoutineWait.h"

#include <functional>

namespace Platform {

// Something a routine can `co_await`. The wait starts when it is awaited, not when it is made, so a routine may
// keep one (say a 3 s wait) and await it on every turn of a loop.
class Wait {
public:
    bool await_ready() const noexcept { return false; }
    // false when the wait is already over (nothing to wait for): the routine then goes on without a pause.
    bool await_suspend(Routine::Frame frame) const;
    void await_resume() const noexcept {}

private:
    friend Wait WaitSeconds(double seconds);
    friend Wait WaitSecondsRealtime(double seconds);
    friend Wait WaitFrames(int frames);
    friend Wait WaitUntil(std::function<bool()> predicate);
    friend Wait WaitFixedStep();
    friend Wait operator co_await(RoutineHandle handle);

    explicit Wait(RoutineWait::Kind kind) : kind_(kind) {}

    RoutineWait::Kind kind_;
    double seconds_ = 0.0;
    int frames_ = 0;
    std::function<bool()> predicate_;
    RoutineHandle other_;
};

// Resumes on the first frame whose game time (Time::GameTime) has reached the time of the await plus `seconds`.
// Game time stands still while the app is suspended.
Wait WaitSeconds(double seconds);
// The same in real time (Time::RealSinceStartup), which runs on through a suspension.
Wait WaitSecondsRealtime(double seconds);
// Resumes `frames` frames later (1 = the next frame); 0 or less goes on at once.
Wait WaitFrames(int frames);
// Resumes on the first frame on which `predicate` answers true; it is asked once at the await (true goes on at
// once) and then once per frame, after the per-frame updates.
Wait WaitUntil(std::function<bool()> predicate);
// Resumes right after the next fixed step (after the fixed-step updates and hooks of that step).
Wait WaitFixedStep();
// Waits until the routine named by `handle` has ended, finished or stopped; checked once per frame.
Wait operator co_await(RoutineHandle handle);

} // namespace Platform
