#pragma once

#include "Game/Tutorial/FTUEStep.h"

namespace Game::Skills {

// The one tutorial step the skills keep: the first skill pick, a bit of the running game's FTUESteps. The first
// pick of a run without it explains skills before the pick popup opens; the vault's skills tile and the collection
// news wait for it.
class SkillTutorial {
public:
    static constexpr int FirstSkillPickStep = static_cast<int>(FTUEStep::FirstSkillPick);

    SkillTutorial() = delete;

    // True without a running game, or when the running game has the step.
    static bool HasDoneFirstSkillPick();
    // Sets the step in the running game, unless it is a live event's.
    static void SetFirstSkillPickDone();
};

} // namespace Game::Skills
