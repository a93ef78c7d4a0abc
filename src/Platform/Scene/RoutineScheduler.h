#pragma once

#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

class Component;

// Keeps a scene's running routines and resumes each when its wait is over: once per frame after the per-frame
// updates, and after each fixed step for those that wait for one. A routine stopped while it runs (by itself,
// or because its owner was disabled) ends at its next wait; any other is destroyed at once.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs `routine` at once up to its first wait. An empty routine gives an empty handle.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const { return entries_.size() - free_.size(); }

    // Resumes the routines whose wait is over, in the order they were started; a routine started during the
    // pass is first looked at in the next pass.
    void Tick();
    // The same for routines waiting for a fixed step.
    void TickFixedStep();

private:
    struct Entry {
        Routine::Frame root; // none when the slot is free
        Component* owner = nullptr;
        uint64_t id = 0;
        bool executing = false; // its code is on the stack: it must not be destroyed now
    };

    void Pass(bool fixedStep);
    bool IsDue(std::size_t slot);
    void Resume(std::size_t slot);
    // Frees the slot first, then destroys the frame (whose locals may call back into the scheduler).
    void Finish(std::size_t slot);

    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
    uint64_t nextId_ = 1;
};

} // namespace Platform
