#pragma once

#include "Game/Skills/SkillType.h"

namespace Platform {
class SeededRandom;
}

namespace Game::Skills {

// The skill draw that skill-fragment rewards use. The skills issue builds the weighted drop tables from
// the authored skill models; Instance is null until then and rewards fall back to a uniform draw.
class SkillDrops {
public:
    virtual ~SkillDrops() = default;

    static SkillDrops* Instance;

    // Builds the drop tables from the skill models (at start-up, after loading).
    virtual void Initialize() = 0;

    // A loot-enabled skill type; forceNewSkill asks for one the account does not own. None when nothing fits.
    virtual SkillType GetRandomLootDropSkillType(Platform::SeededRandom& random, bool forceNewSkill, int depth) = 0;
};

} // namespace Game::Skills
