#pragma once

#include "Game/Skills/SkillEffects.h"

#include <array>

namespace Game::Skills {

// The skill effects of the six merge levels of the running game, summed from its picked skills. Once it follows the
// run it recomputes them on every change of the run, after an ascension and when a merge level's skills change.
// Made without following (tests), it keeps whatever effects are set.
class SkillEffectController {
public:
    static constexpr int NumMergeLevels = 6;

    // The controller in effect; null until the root makes one.
    static SkillEffectController* Instance;

    // Instance, or a controller with neutral effects while none exists.
    static const SkillEffectController& Current();

    SkillEffectController() = default;
    ~SkillEffectController();
    SkillEffectController(const SkillEffectController&) = delete;
    SkillEffectController& operator=(const SkillEffectController&) = delete;

    // Computes all six from the running game and keeps them following it.
    void FollowRun();

    // The effects of a merge level; -1 (special sparks) means the run's highest unlocked merge level.
    // Levels past 5 (a ghost spark above level 5) get level 5's effects, levels below -1 level 0's.
    const SkillEffects& GetSkillEffects(int ballMergeLevel) const;

    void SetSkillEffects(int ballMergeLevel, const SkillEffects& effects);
    // All six from the running game's picked skills (neutral without a running game).
    void RecalculateAll();

private:
    static int ClampedLevel(int ballMergeLevel);
    void Recalculate(int ballMergeLevel);
    void OnActiveSkillsUpdated(int ballLevel, int upgradeLevel);
    void OnAscended(int levelBefore);

    std::array<SkillEffects, NumMergeLevels> _skillEffects{};
    bool _followsRun = false;
};

} // namespace Game::Skills
