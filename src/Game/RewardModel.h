#pragma once

#include "Game/RewardType.h"

#include <string>

namespace Game {

// The static description of a reward in the catalogues; Reward::FromRewardModel turns it into a Reward.
struct RewardModel {
    Game::RewardType RewardType = Game::RewardType::Cash;
    // The amount; -1 means not set (then the random range is used).
    double NumValue = -1.0;
    double RandomNumValueMin = 1.0;
    double RandomNumValueMax = 1.0;
    // Boost type name of a boost item, skill type name of fragments, theme id of a theme.
    std::string StringValue;
    // Fragment rewards: ask for a skill the player does not own yet.
    bool BoolValue = false;
    bool RequiresAd = false;

    // Whether a random find or ad offer may hand it out now: the safe's bonus actions only after their tutorial
    // step, skill fragments only once the running game has unlocked skills.
    bool IsEligibleAsRandomOffer() const;
};

} // namespace Game
