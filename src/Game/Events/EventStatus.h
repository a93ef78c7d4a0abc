#pragma once

namespace Game::Events {

// Where a live event stands; saved as its integer value in the event's state.
enum class EventStatus : int {
    NotUnlocked = 0,
    Available = 1,
    Active = 2,
    PendingFinish = 3,
    Finished = 4,
    WaitingForRepetition = 5,
    Cleared = 6,
};

} // namespace Game::Events
