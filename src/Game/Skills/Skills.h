#pragma once

#include "Game/Skills/ActiveSkill.h"
#include "Game/Skills/AvailableSkillPick.h"

#include <array>
#include <vector>

namespace Game::Skills {

// The skill state of one run: picked skills per merge level, pending picks and rerolls.
// The run state uses the new-run and reset operations; the skills issue adds picking.
class Skills {
public:
    static constexpr int NumMergeLevels = 6;

    std::array<std::vector<ActiveSkill>, NumMergeLevels> ActiveSkills;
    std::vector<AvailableSkillPick> AvailableSkillPicks;
    // Per merge level the highest level-up threshold already turned into a pick.
    std::array<int, NumMergeLevels> ProcessedUpgradeLevels{};
    int NumRerolls = 0;

    static Skills GetInitialBallSkills();
    void Reset();
};

} // namespace Game::Skills
