#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Game {
class GameState;
class Reward;
} // namespace Game
namespace Model::EventGameStates {
class EventState;
}

namespace Game::Events {

// The milestones of the live events: what is reached and collected, collecting one, and the announcement of each
// milestone the running event newly reaches.
class EventMilestonesController {
public:
    static EventMilestonesController* Instance;

    EventMilestonesController();
    ~EventMilestonesController();
    EventMilestonesController(const EventMilestonesController&) = delete;
    EventMilestonesController& operator=(const EventMilestonesController&) = delete;

    static bool IsMilestoneReached(const Model::EventGameStates::EventState& eventState, int milestoneIndex,
                                   int64_t timestamp);
    static bool IsMilestoneAwarded(const Model::EventGameStates::EventState& eventState, int milestoneIndex);
    static double GetCurrentValue(const Model::EventGameStates::EventState& eventState, int milestoneIndex,
                                  int64_t timestamp);
    static double GetTargetValue(const Model::EventGameStates::EventState& eventState, int milestoneIndex);
    static bool HasReachedButUnawardedMilestones(const Model::EventGameStates::EventState& eventState,
                                                 int64_t timestamp);
    // The milestone's reward; null for a null state, a collected milestone or an index past the list.
    static std::shared_ptr<Reward> GetReward(const Model::EventGameStates::EventState* eventState, int milestoneIndex);
    // Marks the milestone collected (the caller grants its reward); nothing for a null state, a collected
    // milestone or an index past the list.
    static void ConsumeReward(Model::EventGameStates::EventState* eventState, int milestoneIndex);
    // Collects a reached milestone: marked collected with its reward kept among the running run's pending rewards,
    // the reward ceremony then grants it, and the collection is announced. False when the milestone is not
    // reached, already collected or has no reward.
    bool CollectMilestone(Model::EventGameStates::EventState& eventState, int milestoneIndex);

    void OnGameStateChanged(GameState& gameState);

private:
    std::vector<int> _previouslyReachedMilestones;
};

// The randomized boost of events that have one: drawn as a play-through starts and again every tenth level.
class EventRandomBoostController {
public:
    static EventRandomBoostController* Instance;

    EventRandomBoostController();
    ~EventRandomBoostController();
    EventRandomBoostController(const EventRandomBoostController&) = delete;
    EventRandomBoostController& operator=(const EventRandomBoostController&) = delete;

    void OnLevelStarted();
};

} // namespace Game::Events
