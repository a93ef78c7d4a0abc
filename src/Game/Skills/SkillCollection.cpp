/*
 * Keeps the account's skill fragments and derives from their amounts which rarities can be
 * unlocked. The amount sets what is reachable, while UnlockNextRarity moves the unlocked rarity
 * up, so comparing the two tells whether a step is open. AddSkillFragments changes the items first
 * and raises its event afterwards, because SkillDrops rebuilds its tables from them on that event.
 * Offers for a pending pick come back from those tables.
 */
#include "Game/Skills/SkillCollection.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/Skills/SkillDrops.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Platform/Log/Log.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Game::Skills {

SkillCollection SkillCollection::FillStart() {
    SkillCollection collection;
    for (const SkillType type : {SkillType::ReduceCostsLevelUp, SkillType::MoneyPerHitIncrease,
                                 SkillType::ReduceTimeToLookForTarget, SkillType::AutoCollectOnImpact}) {
        // Pushed directly, so the start skills raise no SkillCollectionUpdated.
        collection.Items.push_back(SkillCollectionItem{type, SkillRarity::Common, 1});
    }
    return collection;
}

// The pointer leads into Items and may dangle after the next push_back.
SkillCollectionItem* SkillCollection::FindItem(SkillType skillType) {
    const auto found = std::find_if(Items.begin(), Items.end(),
                                    [&](const SkillCollectionItem& item) { return item.SkillType == skillType; });
    return found != Items.end() ? &*found : nullptr;
}

void SkillCollection::AddSkillFragments(SkillType skillType, int amount) {
    if (skillType == SkillType::None) {
        Platform::Log::Warning("AddSkillFragments: skill type None is not collected");
        return;
    }
    if (SkillCollectionItem* item = FindItem(skillType)) {
        // Summed in 64 bits and then clamped: 5 fragments with an amount of -8 end at 0, and a sum
        // above the int maximum stays at that maximum.
        const int64_t sum = static_cast<int64_t>(item->Amount) + amount;
        item->Amount = static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max()));
        // Worked out from the new amount, so the event reports an open unlock even if it was
        // already open before.
        const SkillRarity unlockable = item->GetUnlockableRarity(SkillModelDatabase::ModelOf(skillType));
        EventBus::SkillCollectionUpdated(skillType, false,
                                         static_cast<int>(item->UnlockedRarity) < static_cast<int>(unlockable));
        return;
    }
    Items.push_back(SkillCollectionItem{skillType, SkillRarity::Common, amount});
    EventBus::SkillCollectionUpdated(skillType, true, false);
}

bool SkillCollection::UnlockNextRarity(SkillType skillType) {
    SkillCollectionItem* item = FindItem(skillType);
    if (item == nullptr) {
        return false;
    }
    const SkillRarity unlockable = item->GetUnlockableRarity(SkillModelDatabase::ModelOf(skillType));
    // Greater is possible too, since a negative amount can take the fragments below a rarity
    // already unlocked.
    if (static_cast<int>(item->UnlockedRarity) >= static_cast<int>(unlockable)) {
        return false;
    }
    // One step per call: if the fragments reach two rarities further, a second call is needed for
    // the second.
    item->UnlockedRarity = static_cast<SkillRarity>(static_cast<int>(item->UnlockedRarity) + 1);
    return true;
}

std::vector<ActiveSkill> SkillCollection::GetSkillsToPickFrom(const AvailableSkillPick* skillPick) const {
    if (skillPick == nullptr || SkillDrops::Instance == nullptr) {
        return {};
    }
    // The same pick gives the same offers as long as the drop tables, the active skills and the
    // balancing stay the same.
    return SkillDrops::Instance->DrawSkillPick(Balancing::Instance().NumSkillsToPickFrom, skillPick->Seed,
                                               skillPick->BallMergeLevel);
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

// An item whose fragments are down to 0 stays in Items but counts as not held.
bool SkillCollection::HasSkillType(SkillType skillType) const {
    return GetNumFragmentsForSkillType(skillType) > 0;
}

bool SkillCollection::HasAnyRarityUnlockable() const {
    // The same test as in UnlockNextRarity, so true means that call would succeed for some type.
    return std::any_of(Items.begin(), Items.end(), [](const SkillCollectionItem& item) {
        const SkillRarity unlockable = item.GetUnlockableRarity(SkillModelDatabase::ModelOf(item.SkillType));
        return static_cast<int>(item.UnlockedRarity) < static_cast<int>(unlockable);
    });
}

} // namespace Game::Skills
