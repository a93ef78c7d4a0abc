#pragma once

#include "Game/Skills/ActiveSkill.h"

#include <string>
#include <string_view>
#include <vector>

namespace Game::Skills {

// The summed effects of the skills picked for one merge level, which damage, money, prices, spark speed, criticals,
// targeting and soul-spark earning read. Every recomputation starts from the neutral values below.
class SkillEffects {
public:
    double BallDamage = 1.0;
    double MoneyFactor = 1.0;
    // Read from merge level 0's effects for every spark price.
    double CostsNewBall = 1.0;
    // Read from the priced merge level's effects.
    double CostsLevelUp = 1.0;
    float BallSpeed = 1.0f;
    double CriticalDamageChance = 0.0;
    double CriticalDamageFactor = 1.0;
    double TimeToTargetingReduction = 0.0;
    double SoulSparkEarnFactor = 1.0;
    // Re-aim after a destroying hit.
    bool LookForTargetOnKill = false;
    // The hit's money is credited at once.
    bool AutoCollectOnImpact = false;

    // Back to neutral, then every active skill applied in list order. Only the two critical skills depend on the
    // order: CriticalDamage gives a 0.01 chance where there is none, CriticalChance a factor of 2 where there is
    // none, so whichever comes first decides the other's base. A skill without a model changes nothing.
    void Recalculate(const std::vector<ActiveSkill>& activeSkills, int ballMergeLevel);

    // The display line of the summed effect of a type. Both critical types give the chance line, formatDivider,
    // then the damage line; an unknown type gives a warning text.
    std::string GetTotalSkillEffectDescription(SkillType skillType, std::string_view formatDivider) const;
};

} // namespace Game::Skills
