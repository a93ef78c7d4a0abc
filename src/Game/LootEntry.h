#pragma once

#include "Game/RewardModel.h"

namespace Game {

// One weighted reward of a loot table.
struct LootEntry {
    int Weight = 0;
    Game::RewardModel RewardModel;
};

} // namespace Game
