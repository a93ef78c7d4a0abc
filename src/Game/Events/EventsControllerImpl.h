#pragma once

#include "Game/Events/EventsController.h"
#include "Game/Persistence/Progress.h"

#include <optional>
#include <string>

namespace Game::Events {

// The live events of the loaded save: which event's run is running, joining an event and the switch of the running
// game state with its three steps (start, middle, end), animated by the transition view or run at once.
class EventsControllerImpl final : public EventsController {
public:
    static constexpr std::string_view DefaultGameStateId = "default";

    EventsControllerImpl();
    ~EventsControllerImpl() override;
    EventsControllerImpl(const EventsControllerImpl&) = delete;
    EventsControllerImpl& operator=(const EventsControllerImpl&) = delete;

    void Initialize() override;
    void SetCurrentEventState(Model::EventGameStates::EventState& eventState) override;
    Model::EventGameStates::EventState* CurrentEventState() override;
    Model::EventGameStates::EventState* GetEventStateWithId(std::string_view id) override;
    std::optional<int64_t> GetEndTimestamp(const Model::EventGameStates::EventState& eventState) override;
    bool HasActiveEvent() const override;
    bool HasEventAvailableToJoin() const override;
    bool HasEventsUnlocked() const override;
    void StartNewEventGameState(Model::EventGameStates::EventState& eventState) override;
    void SwitchToGameStateWithId(std::string_view gameStateId, EventTransitionType transitionType,
                                 Model::EventGameStates::EventState* fromEndingEventState, bool noAnimation) override;
    void ProlongEventDuration(float pauseDuration) override;
    bool IsSwitching() const override { return _isSwitching; }

    // The id the last switch went to; none before the first switch.
    const std::optional<std::string>& CurrentGameStateId() const { return _currentGameStateId; }

private:
    Persistence::Progress::EventStateList* States() const { return _eventStates; }
    void StartStep();
    void MiddleStep(const std::string& gameStateId, EventTransitionType transitionType);
    void EndStep(EventTransitionType transitionType);

    std::optional<std::string> _currentGameStateId;
    Model::EventGameStates::EventState* _currentEventState = nullptr;
    Persistence::Progress::EventStateList* _eventStates = nullptr;
    // The save root the list above belongs to.
    const Persistence::Progress* _root = nullptr;
    bool _isSwitching = false;
};

} // namespace Game::Events
