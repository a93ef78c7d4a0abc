/*
 * Numbers the reward types and declares their conversion to and from text.
 */
#pragma once

#include <optional>
#include <string_view>

namespace Game {

// The kinds of reward; saved as the integer value.
enum class RewardType : int {
    // The numbers also index the name table in RewardType.cpp, so enum and table must grow
    // together and keep the same order.
    Cash = 0,
    Premium = 1,
    Ghost = 2,
    TwoHoursDamageAndMoneyBoost = 3,
    SuddenDeathOverride = 4,
    LevelTheme = 5,
    Locked = 6,
    UnlockSafe = 7,
    PlayerActionsBonus = 8,
    BoostItem = 9,
    ChapterReward = 10,
    SoulballsBonus = 11,
    AdsFreeBoosts5d = 12,
    SparkTheme = 13,
    TrailTheme = 14,
    PremiumPerkTicket = 15,
    SkillFragment = 16,
    RandomSkillFragment = 17,
    UnlockNimbraControls = 18,
    StarterBundleViaAdminTool = 19,
};

std::string_view ToString(RewardType type);
// nullopt for a name the table lacks.
std::optional<RewardType> ParseRewardType(std::string_view name);

} // namespace Game
