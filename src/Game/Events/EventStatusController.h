#pragma once

#include <cstdint>

namespace Game::Events {

// The live-event status machine as the game flow drives it. The live-event issue provides the real controller;
// Instance is null until then, and a missing controller is skipped.
class EventStatusController {
public:
    virtual ~EventStatusController() = default;

    static inline EventStatusController* Instance = nullptr;

    // One status pass over every event state.
    virtual void UpdateEventStates() = 0;
    // Every 30 fixed steps, on the server clock: a pass when a time-driven change is due.
    virtual void Update(int64_t serverNow) = 0;
    // The events the player cleared: every milestone of their play-through awarded.
    virtual int GetNumberOfFinishedEvents() const { return 0; }
};

} // namespace Game::Events
