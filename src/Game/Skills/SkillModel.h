#pragma once

#include "Game/Skills/SkillRarity.h"
#include "Game/Skills/SkillType.h"

#include <string>
#include <string_view>
#include <utility>

namespace Game {
class Reward;
}

namespace Game::Skills {

// The authored definition of one skill type: how often it is offered and dropped, where it may be offered, up to
// which rarity fragments unlock it, its effect value at each rarity and its icon.
struct SkillModel {
    Game::Skills::SkillType SkillType = Game::Skills::SkillType::None;
    // Weight in skill picks.
    int SkillPickDropWeight = 0;
    // Weight in skill-fragment rewards.
    int LootDropWeight = 0;
    bool IsEnabledForLootDrops = false;
    // A merge level may hold the skill only once.
    bool IsUniquePerMergeLevel = false;
    // The highest merge level for which the skill may be offered.
    int MaxBallMergeLevel = 5;
    // The highest rarity fragments can unlock.
    SkillRarity MaxRarity = SkillRarity::Legendary;
    // Added to the rarity wherever the screens show it.
    int SkillRarityDisplayOffset = 0;
    double EffectCommon = 0.0;
    double EffectUncommon = 0.0;
    double EffectRare = 0.0;
    double EffectEpic = 0.0;
    double EffectLegendary = 0.0;
    // The icon's name in the sprite atlas.
    std::string Sprite;

    // The effect at a rarity; a value outside the five logs a warning and gives EffectCommon.
    double GetEffectValue(SkillRarity rarity) const;
    // Fragments needed for the rarity after currentHighestRarity; -1 at or above MaxRarity.
    int GetNumFragmentsForNextRarity(SkillRarity currentHighestRarity) const;

    // The highest rarity whose fragment threshold numFragments reaches (MaxRarity not applied).
    static SkillRarity GetCurrentRarity(int numFragments);
    // The last skill-unlock threshold at or below upgradeLevel and the next one: (0, first) below the first, the
    // last two once the last is reached. ballLevel is not read.
    static std::pair<int, int> GetCurrentAndNextUnlockLevels(int ballLevel, int upgradeLevel);
    // "Skills/FragmentsAmount" with "{AMOUNT}" as "<amount>x" and "{TYPE}" as the translated skill name.
    static std::string GetFragmentsDescription(Game::Skills::SkillType skillType, int amount);
    // GetFragmentsDescription of a skill-fragment reward; "???" (and a warning) for any other reward.
    static std::string GetFragmentsDescriptionForReward(const Reward& reward);
    // The skill's description term with "{FORMAT}" as formatDivider and "{VALUE}" as the effect in the skill's
    // own form (a price share, seconds, a check mark or a percentage).
    static std::string GetSkillEffectDescription(Game::Skills::SkillType skillType, double effectValue,
                                                 std::string_view formatDivider);
    // Decimals needed to show a very small share: 0 from 0.01 on, -1 for a whole number, else up to 9.
    static int DetermineDigits(double x);
};

} // namespace Game::Skills
