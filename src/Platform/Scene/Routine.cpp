/*
 * Nested routines form a chain of frames in which control moves down at a co_await and back up
 * when the child ends. The root's leaf follows these moves, since the scheduler resumes only that
 * frame.
 */
#include "Platform/Scene/Routine.h"

#include <utility>

namespace Platform {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Frame frame) noexcept {
    promise_type& promise = frame.promise();
    if (promise.parent) {
        // The leaf must point to the parent before it runs on, or its next wait would be looked up
        // in the finished child.
        promise.root.promise().leaf = promise.parent;
        return promise.parent;
    }
    // The outermost frame stays suspended at its end, so the scheduler can still read its
    // exception before destroying it.
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Frame parent) noexcept {
    promise_type& parentPromise = parent.promise();
    promise_type& rootPromise = parentPromise.root.promise();
    if (rootPromise.stopRequested) {
        // Stay suspended: whoever resumed the chain sees the stop and destroys it.
        return std::noop_coroutine();
    }
    promise_type& childPromise = child.promise();
    childPromise.scheduler = parentPromise.scheduler;
    // If A awaits B and B awaits C, C gets A as root and B as parent.
    childPromise.root = parentPromise.root;
    childPromise.parent = parent;
    rootPromise.leaf = child;
    return child;
}

void Routine::NestedAwaiter::await_resume() const {
    // The exception climbs one co_await at a time, so each parent may catch it.
    if (child && child.promise().exception) {
        std::rethrow_exception(child.promise().exception);
    }
}

Routine::Routine(Routine&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (frame_) {
            frame_.destroy();
        }
        frame_ = std::exchange(other.frame_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (frame_) {
        frame_.destroy();
    }
}

Routine::Frame Routine::Release() {
    return std::exchange(frame_, {});
}

} // namespace Platform
