#include "Game/LootTable.h"

namespace Game {

void LootTable::CalculateWeight() const {
    int total = 0;
    for (const LootEntry& entry : _rewards) {
        total += entry.Weight;
    }
    _totalWeight = total;
}

int LootTable::TotalWeight() const {
    if (_totalWeight == 0) {
        CalculateWeight();
    }
    return _totalWeight;
}

const RewardModel* LootTable::GetReward(float randomValue) const {
    // Both sides in single precision, so that r = 1 lands exactly on the total.
    const float target = static_cast<float>(TotalWeight()) * randomValue;
    int runningWeight = 0;
    for (const LootEntry& entry : _rewards) {
        runningWeight += entry.Weight;
        // An entry without weight is never drawn, not even where the running sum equals total x r.
        if (entry.Weight > 0 && target <= static_cast<float>(runningWeight)) {
            return &entry.RewardModel;
        }
    }
    return nullptr;
}

} // namespace Game
