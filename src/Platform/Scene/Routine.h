#pragma once

#include "Platform/Scene/RoutineWait.h"

#include <coroutine>
#include <exception>

namespace Platform {

class RoutineScheduler;

// A timed routine: a coroutine that returns Routine and awaits waits (WaitSeconds, WaitFrames, ...), other
// routines (`co_await Other()` runs Other to its end as part of this one) or handles of running routines.
// It starts when given to Component::StartRoutine and runs at once up to its first wait; a Routine never
// started does nothing. It is owned by its component and stops when that component is disabled or destroyed.
class Routine {
public:
    struct promise_type;
    using Frame = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Frame frame) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Routine get_return_object() noexcept { return Routine(Frame::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        RoutineScheduler* scheduler = nullptr;
        Frame root;   // the outermost frame of the chain this frame runs in (itself when outermost)
        Frame leaf;   // kept in the root: the innermost frame, the one whose wait counts
        Frame parent; // the frame that awaits this one to finish; none for the outermost
        RoutineWait wait;
        std::exception_ptr exception;
        bool stopRequested = false; // kept in the root: stopped while running, ends at its next wait
    };

    // Awaiting a Routine runs it inside the awaiting one; an exception it lets out comes out of the co_await.
    struct NestedAwaiter {
        Frame child;
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Frame parent) noexcept;
        void await_resume() const;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool IsEmpty() const { return !frame_; }
    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{frame_}; }

private:
    friend class RoutineScheduler;
    explicit Routine(Frame frame) : frame_(frame) {}
    // Hands the frame over to the scheduler, which destroys it when the routine ends.
    Frame Release();

    Frame frame_;
};

} // namespace Platform
