/*
 * Gives the events controller's base behaviour, used where no derived class takes over: a switch
 * request is only logged, a pause credits nothing, and the end of a play-through is summed up from
 * the state and its configuration.
 */
#include "Game/Events/EventsController.h"

#include "Game/Events/EventConfigController.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"

#include <string>

namespace Game::Events {

EventsController* EventsController::Instance = nullptr;

void EventsController::SwitchToGameStateWithId(std::string_view gameStateId, EventTransitionType /*transitionType*/,
                                               Model::EventGameStates::EventState* /*fromEndingEventState*/,
                                               bool /*noAnimation*/) {
    Platform::Log::Warning("No live-event switching yet; the running game state stays instead of '" +
                           std::string(gameStateId) + "'");
}

void EventsController::ProlongEventDuration(float /*pauseDuration*/) {}

// A missing configuration controller is treated like a missing configuration. A start at 1000 with
// a bonus of 30 and a duration of 600 gives 1630.
std::optional<int64_t> EventsController::GetEndTimestamp(const Model::EventGameStates::EventState& eventState) {
    const EventConfigController* configs = EventConfigController::Instance;
    const Model::EventGameStates::EventConfiguration* config =
        configs != nullptr ? configs->Get(eventState.ConfigId) : nullptr;
    if (config == nullptr) {
        return std::nullopt;
    }
    return eventState.StartTimestamp + eventState.DurationBonusSeconds + config->DurationSeconds;
}

} // namespace Game::Events
