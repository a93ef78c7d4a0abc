#pragma once

#include <optional>
#include <string_view>

namespace Game::Skills {

// The kinds of skill; the names are also saved as text in skill-fragment rewards.
enum class SkillType : int {
    None = 0,
    DamageIncrease = 1,
    MoneyPerHitIncrease = 2,
    ReduceCostsNewBall = 3,
    ReduceCostsLevelUp = 4,
    SpeedUp = 5,
    CriticalDamage = 6,
    SoulSparkEarnIncrease = 7,
    ReduceTimeToLookForTarget = 8,
    LookForTargetOnKill = 9,
    AutoCollectOnImpact = 10,
    CriticalChance = 11,
};

std::string_view ToString(SkillType type);
// The skill type with exactly this member name (also "None"); nullopt for any other text.
std::optional<SkillType> ParseSkillType(std::string_view name);

} // namespace Game::Skills
