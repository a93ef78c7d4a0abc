#pragma once

namespace Game::Skills {

// A pending skill pick earned by a merge level at a level-up threshold.
struct AvailableSkillPick {
    int BallMergeLevel = 0;
    // The level-up threshold that earned the pick.
    int BallUpgradeLevel = 0;
    int Seed = 0;
};

} // namespace Game::Skills
