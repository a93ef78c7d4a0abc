#pragma once

#include <string_view>

namespace Model::EventGameStates {
class EventState;
}

namespace Game::Events {

// The live-event holder as the run rules call it. The live-event issue provides the real controller;
// Instance is null until then, which makes every game state's EventState null.
class EventsController {
public:
    virtual ~EventsController() = default;

    static EventsController* Instance;

    // The saved state of the event with this id; null when there is none.
    virtual Model::EventGameStates::EventState* GetEventStateWithId(std::string_view id) = 0;
};

} // namespace Game::Events
