#pragma once

namespace Game::Skills {

// The summed effects of the skills picked for one merge level, which damage, money, prices, spark
// speed, criticals, targeting and soul-spark earning read. This stand-in keeps the neutral values;
// the skills issue sums the picked skills into them.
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
};

} // namespace Game::Skills
