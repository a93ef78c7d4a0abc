#pragma once

#include "Game/Events/EventTransitionType.h"

#include <cstdint>
#include <optional>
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

    // Takes over the saved event states of the loaded save (start-up, after the save is in place); nothing until
    // the live-event issue builds it.
    virtual void Initialize() {}
    // Records the event whose run the loader made the running game state; nothing until the live-event issue.
    virtual void SetCurrentEventState(Model::EventGameStates::EventState& /*eventState*/) {}
    // The saved state of the event with this id; null when there is none.
    virtual Model::EventGameStates::EventState* GetEventStateWithId(std::string_view id) = 0;
    // The server second at which the event's running play-through ends: its start, the pause credit and the
    // configured duration; none when the event has no configuration.
    virtual std::optional<int64_t> GetEndTimestamp(const Model::EventGameStates::EventState& eventState);
    // Makes the run of gameStateId ("default": the home game) the running one, with or without the transition.
    // Until the live-event issue builds the switch, a request is logged and the running state stays.
    virtual void SwitchToGameStateWithId(std::string_view gameStateId, EventTransitionType transitionType,
                                         Model::EventGameStates::EventState* fromEndingEventState, bool noAnimation);
    // Adds a game pause, in whole seconds, to the running event's play-through; nothing in the home game (and
    // nothing until the live-event issue builds it).
    virtual void ProlongEventDuration(float pauseDuration);
};

} // namespace Game::Events
