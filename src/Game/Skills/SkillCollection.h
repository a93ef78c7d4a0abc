#pragma once

#include "Game/Skills/ActiveSkill.h"
#include "Game/Skills/AvailableSkillPick.h"
#include "Game/Skills/SkillCollectionItem.h"

#include <vector>

namespace Game::Skills {

// The account's skill fragments, at most one item per skill type, in the order first collected. The rarity an item
// has unlocked is what skill picks may offer of it.
class SkillCollection {
public:
    std::vector<SkillCollectionItem> Items;

    // Four start skills with one fragment each.
    static SkillCollection FillStart();

    // Adds fragments and raises SkillCollectionUpdated, telling whether the type is new or the fragments now reach a
    // rarity still to unlock. The type None is never added (it has no model, and every later rebuild of the drop
    // tables would trip over it): logged and ignored.
    void AddSkillFragments(SkillType skillType, int amount);
    // Unlocks the next rarity of the type's item when its fragments reach it (never past the skill's MaxRarity);
    // false when there is nothing to unlock. No hub event: the drop tables take it up at their next rebuild.
    bool UnlockNextRarity(SkillType skillType);

    // The offers of a pending pick (none without one), drawn from the pick's seed.
    std::vector<ActiveSkill> GetSkillsToPickFrom(const AvailableSkillPick* skillPick) const;

    const SkillCollectionItem* GetSkillCollectionItem(SkillType skillType) const;
    int GetNumFragmentsForSkillType(SkillType skillType) const;
    bool HasSkillType(SkillType skillType) const;
    // Some item could unlock a higher rarity now.
    bool HasAnyRarityUnlockable() const;

private:
    SkillCollectionItem* FindItem(SkillType skillType);
};

} // namespace Game::Skills
