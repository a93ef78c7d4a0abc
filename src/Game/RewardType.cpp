/*
 * Translates reward types to names and back through one table in which a name's position is the
 * enum's integer value.
 */
#include "Game/RewardType.h"

#include <array>

namespace Game {

namespace {
// Member names by value; the values run from 0 without gaps.
constexpr std::array<std::string_view, 20> Names = {
    "Cash",
    "Premium",
    "Ghost",
    "TwoHoursDamageAndMoneyBoost",
    "SuddenDeathOverride",
    "LevelTheme",
    "Locked",
    "UnlockSafe",
    "PlayerActionsBonus",
    "BoostItem",
    "ChapterReward",
    "SoulballsBonus",
    "AdsFreeBoosts5d",
    "SparkTheme",
    "TrailTheme",
    "PremiumPerkTicket",
    "SkillFragment",
    "RandomSkillFragment",
    "UnlockNimbraControls",
    "StarterBundleViaAdminTool",
};
} // namespace

// A value outside the table gives an empty view; a negative one becomes a huge index in the cast
// and fails the same check.
std::string_view ToString(RewardType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < Names.size() ? Names[index] : std::string_view{};
}

// The match is exact: "Ghost" at index 2 gives the value 2, "ghost" gives nullopt.
std::optional<RewardType> ParseRewardType(std::string_view name) {
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name) {
            return static_cast<RewardType>(i);
        }
    }
    return std::nullopt;
}

} // namespace Game
