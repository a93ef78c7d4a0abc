#pragma once

#include "Game/LootEntry.h"

#include <utility>
#include <vector>

namespace Game {

// A weighted list of reward models; a draw returns the first entry whose running weight reaches
// total x r.
class LootTable {
public:
    explicit LootTable(std::vector<LootEntry> rewards) : _rewards(std::move(rewards)) {}

    // The model drawn by r in [0, 1] (r = 1 gives the last entry); null for an empty table, a table
    // without weight, or r above 1. Entries of weight 0 are never drawn. The model is the table's own; callers keep it
    // unchanged.
    const RewardModel* GetReward(float randomValue) const;
    // Sums the weights into the cached total.
    void CalculateWeight() const;

    const std::vector<LootEntry>& Rewards() const { return _rewards; }
    int TotalWeight() const;

private:
    std::vector<LootEntry> _rewards;
    // 0 until first computed; a table whose weights sum to 0 recomputes at every draw.
    mutable int _totalWeight = 0;
};

} // namespace Game
