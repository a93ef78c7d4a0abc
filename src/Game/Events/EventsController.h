#pragma once

#include "Game/Events/EventTransitionType.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Model::EventGameStates {
class EventState;
}

namespace Game::Events {

// The live-event holder: the saved event states, joining an event and switching the running game state between the
// home game and an event. Instance is null in tests of rules that need no events, which makes every game state's
// EventState null.
class EventsController {
public:
    virtual ~EventsController() = default;

    static EventsController* Instance;

    // Takes over the saved event states of the loaded save (start-up, after the save is in place).
    virtual void Initialize() {}
    // Records the event whose run the loader made the running game state.
    virtual void SetCurrentEventState(Model::EventGameStates::EventState& /*eventState*/) {}
    // The event whose run is running, else the joined (Active) one, else null.
    virtual Model::EventGameStates::EventState* CurrentEventState() { return nullptr; }
    virtual bool HasActiveEvent() const { return false; }
    virtual bool HasEventAvailableToJoin() const { return false; }
    virtual bool HasEventsUnlocked() const { return false; }
    // Joins an Available event while no other is Active and switches to its new run; otherwise nothing.
    virtual void StartNewEventGameState(Model::EventGameStates::EventState& /*eventState*/) {}
    // An animated switch is under way (its end step has not run yet).
    virtual bool IsSwitching() const { return false; }
    // The saved state of the event with this id; null when there is none.
    virtual Model::EventGameStates::EventState* GetEventStateWithId(std::string_view id) = 0;
    // The server second at which the event's running play-through ends: its start, the pause credit and the
    // configured duration; none when the event has no configuration.
    virtual std::optional<int64_t> GetEndTimestamp(const Model::EventGameStates::EventState& eventState);
    // Makes the run of gameStateId ("default": the home game) the running one, with or without the transition.
    // Without an events controller a request is logged and the running state stays.
    virtual void SwitchToGameStateWithId(std::string_view gameStateId, EventTransitionType transitionType,
                                         Model::EventGameStates::EventState* fromEndingEventState, bool noAnimation);
    // Adds a game pause, in whole seconds, to the running event's play-through; nothing in the home game.
    virtual void ProlongEventDuration(float pauseDuration);
};

} // namespace Game::Events
