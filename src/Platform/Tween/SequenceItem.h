#pragma once

#include <cstdint>
#include <functional>

namespace Platform {

// One entry on a sequence's timeline: a tween the sequence owns, or a callback, at a time from the timeline's start.
struct SequenceItem {
    static constexpr uint32_t NoChild = UINT32_MAX;

    double at = 0.0;
    // The pool slot of the child tween, or NoChild for a callback.
    uint32_t child = NoChild;
    std::function<void()> callback;
};

} // namespace Platform
