#pragma once

#include "Game/Events/EventStatus.h"
#include "Game/Persistence/Statistics/EventStatistics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Game {
class GameState;
enum class BoostEffectType : int;
namespace Events {
class EventStateVisualModel;
}
} // namespace Game

namespace Model::EventGameStates {

class EventConfiguration;

// The saved state of one live event: its status, its own run once joined, repeats, timing and the
// milestones collected.
class EventState {
public:
    // The boost effect value that means "no randomized boost" (BoostEffectType None).
    static constexpr int NoRandomizedBoostEffect = 12;

    Game::Events::EventStatus Status = Game::Events::EventStatus::NotUnlocked;
    // The event's own run; null until joined and again once finished.
    std::shared_ptr<Game::GameState> GameState;
    // Times the event was finished; part of the id.
    int NumRepeats = 0;
    int MaxLevelReached = 0;
    // Server unix seconds at which the running play-through started.
    int64_t StartTimestamp = 0;
    // Seconds added to the play-through by game pauses.
    int64_t DurationBonusSeconds = 0;
    std::vector<int> RewardedMilestones;
    std::string ConfigId;
    std::shared_ptr<Game::Persistence::Statistics::EventStatistics> GameStatistics;
    // The randomized boost effect in force, as a BoostEffectType value.
    int ActiveRandomizedBoostEffectType = NoRandomizedBoostEffect;

    // ConfigId and NumRepeats as "<ConfigId>_<NumRepeats>": the game-state id of the event's run.
    std::string Id() const { return ConfigId + "_" + std::to_string(NumRepeats); }

    // The built-in configuration of ConfigId; null when the game has none (or no configurations are installed).
    const EventConfiguration* Config() const;
    // The event's art, the "default" art for an event without its own; null without configurations.
    const Game::Events::EventStateVisualModel* VisualModel() const;
    // The server second the running play-through ends: start, pause credit and duration.
    int64_t EndTimestamp() const;
    bool IsUnlocked() const;
    // Joined at least once: its milestones and art are shown.
    bool IsRevealed() const;
    // Every milestone has been collected; only the best level is left to play for.
    bool IsClearedAndRepeatableOnly() const;
    // The effect runs for the whole play-through: configured for the event, or the randomized one in force.
    bool HasBoostEffectTypeActive(Game::BoostEffectType effect) const;
    // The title of the randomized boost in force; empty when there is none.
    std::string GetActiveRandomizedBoostEffectTypeTitle() const;
};

} // namespace Model::EventGameStates
