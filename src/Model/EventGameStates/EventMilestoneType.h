#pragma once

namespace Model::EventGameStates {

// What a live-event goal or start condition measures on a game state.
enum class EventMilestoneType : int {
    DaysPlayed = 0,
    MaxLevelReached = 1,
    CollectedSoulsparks = 2,
    TotalDamageDealt = 3,
    NumHits = 4,
    HasFinishedIntroEvent = 5,
};

} // namespace Model::EventGameStates
