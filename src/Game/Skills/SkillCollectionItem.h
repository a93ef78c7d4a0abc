#pragma once

#include "Game/Skills/SkillRarity.h"
#include "Game/Skills/SkillType.h"

namespace Game::Skills {

struct SkillModel;

// The fragments the account holds of one skill type and the rarity unlocked for offers.
struct SkillCollectionItem {
    Game::Skills::SkillType SkillType = Game::Skills::SkillType::None;
    SkillRarity UnlockedRarity = SkillRarity::Common;
    int Amount = 0;

    // The rarity the fragments reach.
    SkillRarity GetHighestRarity() const;
    // The highest rarity that may be unlocked: the one the fragments reach, but never past the skill's MaxRarity
    // (without a model, the fragments alone decide).
    SkillRarity GetUnlockableRarity(const SkillModel* skillModel) const;
    // Fragments held and no further rarity to collect them for.
    bool HasMaxFragments(const SkillModel& skillModel) const;
};

} // namespace Game::Skills
