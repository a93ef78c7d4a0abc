#pragma once

#include "Game/Skills/SkillRarity.h"
#include "Game/Skills/SkillType.h"

namespace Game::Skills {

// One skill picked for a merge level in the running run.
struct ActiveSkill {
    Game::Skills::SkillType SkillType = Game::Skills::SkillType::None;
    Game::Skills::SkillRarity SkillRarity = Game::Skills::SkillRarity::Common;
};

} // namespace Game::Skills
