#pragma once

namespace Game::Events {

// The kind of a switch of the running game state.
enum class EventTransitionType : int {
    // Joining an event.
    Start = 0,
    // Between the home game and a joined event.
    Switch = 1,
    // Leaving a finished event.
    Finish = 2,
};

} // namespace Game::Events
