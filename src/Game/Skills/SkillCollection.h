#pragma once

#include "Game/Skills/SkillCollectionItem.h"

#include <vector>

namespace Game::Skills {

// The account's skill fragments, at most one item per skill type, in the order first collected.
// The skills issue adds the rarity rules; today a grant never reports a new rarity.
class SkillCollection {
public:
    std::vector<SkillCollectionItem> Items;

    // Four start skills with one fragment each.
    static SkillCollection FillStart();

    // Adds fragments and raises SkillCollectionUpdated. The type None is never added (it has no
    // model, and every later rebuild of the drop tables would trip over it): logged and ignored.
    void AddSkillFragments(SkillType skillType, int amount);

    const SkillCollectionItem* GetSkillCollectionItem(SkillType skillType) const;
    int GetNumFragmentsForSkillType(SkillType skillType) const;
    bool HasSkillType(SkillType skillType) const;
};

} // namespace Game::Skills
