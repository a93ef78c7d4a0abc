/*
 * Turns a fragment amount into rarities by the rules of SkillModel, computed on each call and so
 * in step with Amount.
 */
#include "Game/Skills/SkillCollectionItem.h"

#include "Game/Skills/SkillModel.h"

#include <algorithm>

namespace Game::Skills {

SkillRarity SkillCollectionItem::GetHighestRarity() const {
    return SkillModel::GetCurrentRarity(Amount);
}

SkillRarity SkillCollectionItem::GetUnlockableRarity(const SkillModel* skillModel) const {
    const int reached = static_cast<int>(GetHighestRarity());
    // Fragments that reach rarity 3 with a MaxRarity of 2 give 2.
    return static_cast<SkillRarity>(skillModel != nullptr ? std::min(reached, static_cast<int>(skillModel->MaxRarity))
                                                          : reached);
}

bool SkillCollectionItem::HasMaxFragments(const SkillModel& skillModel) const {
    // An item without fragments does not count as full, whatever the model says.
    return Amount > 0 && skillModel.GetNumFragmentsForNextRarity(GetHighestRarity()) == -1;
}

} // namespace Game::Skills
