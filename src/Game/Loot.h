#pragma once

#include "Game/LootTable.h"
#include "Game/RewardModel.h"

#include <memory>

namespace Platform {
class SeededRandom;
}

namespace Game {

class Reward;

// The code-built loot tables (gift obstacles, random finds, the rewarded-ad offers and the boost items of
// the daily ad offer), the welcome-back reward after a long absence and the daily ad offer.
class Loot {
public:
    Loot() = delete;

    static const LootTable& GiftObstacleLootTable();
    static const LootTable& RandomFindLootTable();
    static const LootTable& ConversionAdOfferLootTable();
    static const LootTable& RandomAdOfferLootTable();
    static const LootTable& DailyAdOffersBoostItemsTable();

    // The welcome-back reward for whole days away; null below 14 days.
    static std::shared_ptr<Reward> GetLongTimeAwayReward(int daysAway);

    // The daily ad offer, drawn from random in a fixed order. When no skill can be drawn for a fragment
    // offer, the offer is 40 premium instead.
    static RewardModel GetDailyAdOfferRewardModel(Platform::SeededRandom& random);
};

} // namespace Game
