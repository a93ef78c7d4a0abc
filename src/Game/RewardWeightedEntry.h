#pragma once

#include "Game/RewardType.h"

#include <string>

namespace Game {

// Entry of the authored daily-perk tables; Reward::FromPerkEntry turns it into a reward.
struct RewardWeightedEntry {
    Game::RewardType RewardType = Game::RewardType::Cash;
    float NumValue = 0.0f;
    std::string StringValue;
};

} // namespace Game
