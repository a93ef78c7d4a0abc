/*
 * Converts skill types to names and back through one table, so a new type needs its name at the
 * index equal to its value.
 */
#include "Game/Skills/SkillType.h"

#include <array>

namespace Game::Skills {

namespace {
// Member names by value; the values run from 0 without gaps.
constexpr std::array<std::string_view, 12> Names = {
    "None",
    "DamageIncrease",
    "MoneyPerHitIncrease",
    "ReduceCostsNewBall",
    "ReduceCostsLevelUp",
    "SpeedUp",
    "CriticalDamage",
    "SoulSparkEarnIncrease",
    "ReduceTimeToLookForTarget",
    "LookForTargetOnKill",
    "AutoCollectOnImpact",
    "CriticalChance",
};
} // namespace

std::string_view ToString(SkillType type) {
    // A negative value wraps to a huge unsigned index, so this one comparison rejects both ends.
    const auto index = static_cast<std::size_t>(type);
    return index < Names.size() ? Names[index] : std::string_view{};
}

std::optional<SkillType> ParseSkillType(std::string_view name) {
    // Case counts, and empty text matches no entry.
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name) {
            return static_cast<SkillType>(i);
        }
    }
    return std::nullopt;
}

} // namespace Game::Skills
