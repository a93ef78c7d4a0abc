#pragma once

#include "Game/BoostEffectType.h"
#include "Model/EventGameStates/EventMilestone.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game {
class Reward;
}

namespace Model::EventGameStates {

// The definition of one live event, built in code and never saved: how long a run lasts and when it repeats, the
// conditions to start it, its milestones, what a run starts with and the boost effects that run all through it.
class EventConfiguration {
public:
    std::string Id;
    // Not read by any rule.
    int MinAppVersion = -1;
    // The translated description the event screens show.
    std::string Description;
    int64_t DurationSeconds = 0;
    // -1 for an event that is not repeated.
    int64_t RepeatCooldownSeconds = -1;
    // All must be reached on the home game for the event to become available.
    std::vector<EventMilestone> StartConditions;
    // In order; the index is the milestone's number.
    std::vector<EventMilestone> Milestones;
    // Applied into the event's own run as the player joins; none when absent.
    std::optional<std::vector<std::shared_ptr<Game::Reward>>> StartRewards;
    // Effects that run as long as the event's game state does; none when absent.
    std::optional<std::vector<Game::BoostEffectType>> ActiveBoostEffectTypes;
    // The pool of the effect drawn anew as levels start; none when absent.
    std::optional<std::vector<Game::BoostEffectType>> RandomizedBoostEffectTypes;
    // The level-theme model ids an event run takes its themes from.
    std::vector<std::string> ThemeProgression;
    bool SuppressRandomGifts = false;
    bool SuppressGiftObstacles = false;

    // The translation of "EventConfig/Event" + Id + "Title".
    std::string DisplayName() const;
    // The effect is one the event grants for its whole run.
    bool HasActiveBoostEffect(Game::BoostEffectType effect) const;
};

} // namespace Model::EventGameStates
