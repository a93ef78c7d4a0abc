/*
 * Builds reward models and the weighted tables they are drawn from, plus two rewards chosen by
 * code: the one for a long absence and the daily ad offer. The small helpers fill in a
 * RewardModel, and the tables pair those with weights. Each table is a function-local static,
 * built at the first call, so references to it and model pointers drawn from it stay valid
 * afterwards. The daily offer takes its randomness from the caller's generator and falls back on
 * the boost item table for its last branch.
 */
#include "Game/Loot.h"

#include "Game/Reward.h"
#include "Game/Skills/SkillDrops.h"
#include "Library/RandomExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SeededRandom.h"

#include <string>

namespace Game {

namespace {

using Skills::SkillType;

// Stores only the bounds; the amount itself is not drawn here. FragmentsBetween starts from this
// model and swaps the type.
RewardModel Cash(double min, double max, bool requiresAd = false) {
    RewardModel model;
    model.RewardType = RewardType::Cash;
    model.RandomNumValueMin = min;
    model.RandomNumValueMax = max;
    model.RequiresAd = requiresAd;
    return model;
}

// A fixed amount goes into NumValue, unlike the drawn amounts of Cash, which use the two bounds.
RewardModel Amount(RewardType type, double amount, bool requiresAd = false) {
    RewardModel model;
    model.RewardType = type;
    model.NumValue = amount;
    model.RequiresAd = requiresAd;
    return model;
}

// Fragments of a skill drawn when the reward is made.
RewardModel Fragments(double amount, bool requiresAd = false) {
    return Amount(RewardType::SkillFragment, amount, requiresAd);
}

// Fragments whose count is drawn between the bounds when the reward is made.
RewardModel FragmentsBetween(double min, double max, bool requiresAd = false) {
    RewardModel model = Cash(min, max, requiresAd);
    model.RewardType = RewardType::SkillFragment;
    return model;
}

// A model whose kind alone says what it grants.
RewardModel Plain(RewardType type, bool requiresAd) {
    RewardModel model;
    model.RewardType = type;
    model.RequiresAd = requiresAd;
    return model;
}

// The item is named by StringValue, and amount is how many of it are granted.
RewardModel BoostItem(const char* boostType, double amount) {
    RewardModel model = Amount(RewardType::BoostItem, amount);
    model.StringValue = boostType;
    return model;
}

// An integer from min to max, both included.
int DrawInclusive(Platform::SeededRandom& random, int min, int max) {
    // The upper bound of NextInt is exclusive, hence the + 1: bounds 1 and 3 give 1, 2 or 3.
    return random.NextInt(min, max + 1);
}

} // namespace

// The weights sum to 3023. A draw of 0.5 gives a target of 1511.5, just past the first 1500, so it
// lands on the 9000 to 11000 cash entry.
const LootTable& Loot::GiftObstacleLootTable() {
    static const LootTable table({
        {1500, Cash(3000, 7000)},
        {1000, Cash(9000, 11000)},
        {300, Cash(15000, 17500)},
        {150, Amount(RewardType::Premium, 12)},
        {50, Fragments(1)},
        {20, Amount(RewardType::Premium, 24)},
        {3, Amount(RewardType::Premium, 48)},
    });
    return table;
}

// The weights sum to 120, so weight 1 means one draw in 120. A draw of 0.5 targets exactly 60 and
// still takes the first entry, as a target equal to the running weight counts.
const LootTable& Loot::RandomFindLootTable() {
    static const LootTable table({
        {60, Cash(60, 150)},
        {20, Cash(150, 400)},
        {13, Amount(RewardType::Premium, 3)},
        {6, Amount(RewardType::Premium, 6)},
        {3, Amount(RewardType::Premium, 12)},
        {10, Amount(RewardType::PlayerActionsBonus, 80)},
        {5, Amount(RewardType::PlayerActionsBonus, 150)},
        {2, Fragments(1)},
        {1, FragmentsBetween(1, 3)},
    });
    return table;
}

// Out of a total of 20, premium has 60% and fragments 40%. Both entries require an ad.
const LootTable& Loot::ConversionAdOfferLootTable() {
    static const LootTable table({
        {12, Amount(RewardType::Premium, 100, true)},
        {8, Fragments(3, true)},
    });
    return table;
}

// The weights sum to 51, so SuddenDeathOverride at 15 comes up in about 29% of draws. Every entry
// requires an ad.
const LootTable& Loot::RandomAdOfferLootTable() {
    static const LootTable table({
        {12, Amount(RewardType::Premium, 20, true)},
        {3, Amount(RewardType::Premium, 40, true)},
        {10, Plain(RewardType::TwoHoursDamageAndMoneyBoost, true)},
        {15, Plain(RewardType::SuddenDeathOverride, true)},
        {8, Fragments(1, true)},
        {3, FragmentsBetween(2, 3, true)},
    });
    return table;
}

// The weights sum to 69. A draw of 0.5 targets 34.5, past the running 34 of the single
// ItemAutoCollect, and gives the entry with 3 of them.
const LootTable& Loot::DailyAdOffersBoostItemsTable() {
    static const LootTable table({
        {10, BoostItem("ItemDamageTimesTwo", 1)},
        {5, BoostItem("ItemDamageTimesTwo", 2)},
        {3, BoostItem("ItemDamageTimesTen", 1)},
        {4, BoostItem("ItemMoneyTimesTen", 1)},
        {1, BoostItem("ItemDamageTimesTenLong", 1)},
        {1, BoostItem("ItemMoneyTimesTenLong", 1)},
        {10, BoostItem("ItemAutoCollect", 1)},
        {5, BoostItem("ItemAutoCollect", 3)},
        {10, BoostItem("ItemAutoSpeedup", 1)},
        {5, BoostItem("ItemAutoSpeedup", 3)},
        {10, BoostItem("ItemFrenzySpurt", 1)},
        {5, BoostItem("ItemFrenzySpurt", 3)},
    });
    return table;
}

// The upper limits are exclusive: 14 to 29 days give 150 premium, 30 to 89 give 3 tickets, 90 to
// 179 give 750 premium and 180 or more give 5 tickets.
std::shared_ptr<Reward> Loot::GetLongTimeAwayReward(int daysAway) {
    if (daysAway < 14) {
        return nullptr;
    }
    RewardModel model;
    if (daysAway < 30) {
        model = Amount(RewardType::Premium, 150);
    } else if (daysAway < 90) {
        model = Amount(RewardType::PremiumPerkTicket, 3);
    } else if (daysAway < 180) {
        model = Amount(RewardType::Premium, 750);
    } else {
        model = Amount(RewardType::PremiumPerkTicket, 5);
    }
    return Reward::FromRewardModel(model, false);
}

// The first value picks the branch: 25% premium or ticket, 15% fragments, 22% spark items, 38% the
// boost item table. The second value picks within the branch. Reordering the draws would change
// the offer a given seed yields. The models returned here all leave RequiresAd false.
RewardModel Loot::GetDailyAdOfferRewardModel(Platform::SeededRandom& random) {
    const float a = Library::RandomExtensions::NextFloat(random);
    const float b = Library::RandomExtensions::NextFloat(random);
    // Within this branch b gives a ticket below 0.15, 75 premium from there to 0.35 and 40 above,
    // so a ticket is 3.75% of all offers.
    if (a < 0.25f) {
        if (b < 0.15f) {
            return Amount(RewardType::PremiumPerkTicket, 1);
        }
        return Amount(RewardType::Premium, b < 0.35f ? 75 : 40);
    }
    if (a < 0.4f) {
        const SkillType skill = Skills::SkillDrops::Instance != nullptr
                                    ? Skills::SkillDrops::Instance->GetRandomLootDropSkillType(random, false, 0)
                                    : SkillType::None;
        // The count is drawn even if no skill was found, before the fallback is decided. A b below
        // 0.3 allows up to 3 fragments, otherwise at most 2.
        const int amount = b < 0.3f ? DrawInclusive(random, 1, 3) : DrawInclusive(random, 1, 2);
        if (skill == SkillType::None) {
            // Fragments of no skill would put an item without a model into the collection.
            Platform::Log::Warning("Daily ad offer: no skill to draw fragments for, offering premium");
            return Amount(RewardType::Premium, 40);
        }
        RewardModel model = Fragments(amount);
        model.StringValue = std::string(Skills::ToString(skill));
        return model;
    }
    if (a < 0.62f) {
        // A fresh value decides the range of the count, because b already chooses the item;
        // reusing it would tie the count to the kind.
        const int amount = Library::RandomExtensions::NextFloat(random) < 0.5f ? DrawInclusive(random, 1, 4)
                                                                               : DrawInclusive(random, 1, 2);
        const char* boostType = "ItemSparkDrill";
        if (b < 0.3334f) {
            boostType = "ItemGhostSpark";
        } else if (b < 0.6667f) {
            boostType = "ItemSparkSpawner";
        }
        return BoostItem(boostType, amount);
    }
    // The table needs no further draw, since b serves as its random value. The last entry stands
    // in if the table returns null, and either way the caller gets a copy.
    const RewardModel* item = DailyAdOffersBoostItemsTable().GetReward(b);
    return item != nullptr ? *item : DailyAdOffersBoostItemsTable().Rewards().back().RewardModel;
}

} // namespace Game
