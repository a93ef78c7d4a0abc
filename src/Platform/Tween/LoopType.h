#pragma once

namespace Platform {

// How a tween with several loops plays each loop after the first.
enum class LoopType {
    // Every loop runs from the start value to the end value again.
    Restart,
    // Loops alternate direction: start to end, then end back to start.
    Yoyo,
    // Every loop adds the change once more: 0→10, then 10→20, then 20→30.
    Incremental,
};

} // namespace Platform
