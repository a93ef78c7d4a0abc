#include "Game/Skills/SkillCollection.h"

#include "EventBus.h"
#include "Platform/Log/Log.h"

#include <algorithm>

namespace Game::Skills {

SkillCollection SkillCollection::FillStart() {
    SkillCollection collection;
    for (const SkillType type : {SkillType::ReduceCostsLevelUp, SkillType::MoneyPerHitIncrease,
                                 SkillType::ReduceTimeToLookForTarget, SkillType::AutoCollectOnImpact}) {
        collection.Items.push_back(SkillCollectionItem{type, SkillRarity::Common, 1});
    }
    return collection;
}

void SkillCollection::AddSkillFragments(SkillType skillType, int amount) {
    if (skillType == SkillType::None) {
        Platform::Log::Warning("AddSkillFragments: skill type None is not collected");
        return;
    }
    const auto found = std::find_if(Items.begin(), Items.end(),
                                    [&](const SkillCollectionItem& item) { return item.SkillType == skillType; });
    if (found != Items.end()) {
        found->Amount += amount;
        EventBus::SkillCollectionUpdated(skillType, false, false);
        return;
    }
    Items.push_back(SkillCollectionItem{skillType, SkillRarity::Common, amount});
    EventBus::SkillCollectionUpdated(skillType, true, false);
}

const SkillCollectionItem* SkillCollection::GetSkillCollectionItem(SkillType skillType) const {
    const auto found = std::find_if(Items.begin(), Items.end(),
                                    [&](const SkillCollectionItem& item) { return item.SkillType == skillType; });
    return found != Items.end() ? &*found : nullptr;
}

int SkillCollection::GetNumFragmentsForSkillType(SkillType skillType) const {
    const SkillCollectionItem* item = GetSkillCollectionItem(skillType);
    return item != nullptr ? item->Amount : 0;
}

bool SkillCollection::HasSkillType(SkillType skillType) const {
    return GetNumFragmentsForSkillType(skillType) > 0;
}

} // namespace Game::Skills
