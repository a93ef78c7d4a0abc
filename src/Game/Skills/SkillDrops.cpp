#include "Game/Skills/SkillDrops.h"

namespace Game::Skills {

SkillDrops* SkillDrops::Instance = nullptr;

} // namespace Game::Skills
