#pragma once

#include "Game/Skills/SkillRarity.h"
#include "Game/Skills/SkillType.h"

namespace Game::Skills {

// The fragments the account holds of one skill type and the rarity unlocked for offers.
struct SkillCollectionItem {
    Game::Skills::SkillType SkillType = Game::Skills::SkillType::None;
    SkillRarity UnlockedRarity = SkillRarity::Common;
    int Amount = 0;
};

} // namespace Game::Skills
