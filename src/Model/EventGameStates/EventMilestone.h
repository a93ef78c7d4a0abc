#pragma once

#include "Model/EventGameStates/EventMilestoneType.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Game {
class GameState;
class Reward;
} // namespace Game

namespace Model::EventGameStates {

class EventState;

// One goal of a live event, or one start condition of it: a measure on a game state, its target and the reward
// for reaching it (none for a start condition).
class EventMilestone {
public:
    // The configuration id whose finished run the HasFinishedIntroEvent measure looks for.
    static constexpr const char* IntroEventConfigId = "intro_01";

    EventMilestone(EventMilestoneType type, double numValue, std::shared_ptr<Game::Reward> reward);

    EventMilestoneType Type;
    // The target.
    double NumValue;
    std::shared_ptr<Game::Reward> Reward;

    // The measure now; 0 without a game state, and for the event counters without an event state. A type outside
    // the enumeration logs a warning and gives 0.
    double GetCurrentValue(const EventState* eventState, const Game::GameState* gameState, int64_t nowTimestamp) const;
    // The measure has reached the target; false without a game state, and false (with the warning) for a type
    // outside the enumeration, whatever its target.
    bool IsReached(const EventState* eventState, const Game::GameState* gameState, int64_t nowTimestamp) const;
    // The goal as the event screens show it; a type outside the enumeration logs a warning and throws
    // std::out_of_range.
    std::string Description() const;

private:
    bool IsKnownType() const {
        return Type >= EventMilestoneType::DaysPlayed && Type <= EventMilestoneType::HasFinishedIntroEvent;
    }
};

} // namespace Model::EventGameStates
