#pragma once

#include "Game/Events/EventStatusController.h"
#include "Game/Persistence/Progress.h"

#include <cstdint>

namespace Game {
class GameState;
}

namespace Game::Events {

// Moves every live event through its statuses by the clock, the home game's progress and the event run's
// milestones, and remembers the next second at which the clock alone changes a status.
class EventStatusControllerImpl final : public EventStatusController {
public:
    EventStatusControllerImpl();
    ~EventStatusControllerImpl() override;
    EventStatusControllerImpl(const EventStatusControllerImpl&) = delete;
    EventStatusControllerImpl& operator=(const EventStatusControllerImpl&) = delete;

    // One pass over the save root's event states at server now; none without server time.
    void UpdateEventStates() override;
    void Update(int64_t serverNow) override;
    // The pass itself over the list, the conditions measured on the home game.
    void UpdateAvailableEvents(Persistence::Progress::EventStateList& availableEvents, GameState* defaultGameState,
                               int64_t nowTimestamp);
    // Events whose milestones are all collected.
    int GetNumberOfFinishedEvents() const override;
    // -1 while no change by the clock alone is due.
    int64_t NextEventStatusUpdateTimestamp() const { return _nextEventStatusUpdateTimestamp; }

private:
    void Next(int64_t at);

    int64_t _nextEventStatusUpdateTimestamp = -1;
};

} // namespace Game::Events
