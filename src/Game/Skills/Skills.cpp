#include "Game/Skills/Skills.h"

namespace Game::Skills {

Skills Skills::GetInitialBallSkills() {
    return Skills{};
}

void Skills::Reset() {
    for (auto& list : ActiveSkills) {
        list.clear();
    }
    AvailableSkillPicks.clear();
    ProcessedUpgradeLevels.fill(0);
    NumRerolls = 0;
}

} // namespace Game::Skills
