#pragma once

#include "Game/Skills/SkillEffects.h"

#include <array>

namespace Game::Skills {

// Holds the skill effects of the six merge levels of the running game. This stand-in keeps them
// neutral unless set; the skills issue recomputes them from the picked skills.
class SkillEffectController {
public:
    static constexpr int NumMergeLevels = 6;

    // The controller in effect; null until loading creates it.
    static SkillEffectController* Instance;

    // Instance, or a controller with neutral effects while none exists.
    static const SkillEffectController& Current();

    // The effects of a merge level; -1 (special sparks) means the run's highest unlocked merge level.
    // Levels past 5 (a ghost spark above level 5) get level 5's effects, levels below -1 level 0's.
    const SkillEffects& GetSkillEffects(int ballMergeLevel) const;

    void SetSkillEffects(int ballMergeLevel, const SkillEffects& effects);

private:
    static int ClampedLevel(int ballMergeLevel);

    std::array<SkillEffects, NumMergeLevels> _skillEffects{};
};

} // namespace Game::Skills
