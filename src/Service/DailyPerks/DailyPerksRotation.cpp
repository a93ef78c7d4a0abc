/*
 * Turns a perk number into a reward, the same one each time for the same tables. Both getters look
 * in their map of fixed rewards first and otherwise seed a generator from the number and draw from
 * a weighted table. Tables and maps live in one shared state that Initialize fills. The order of
 * the random draws is part of the result: adding, dropping or swapping one changes the rewards
 * behind existing numbers.
 */
#include "Service/DailyPerks/DailyPerksRotation.h"

#include "Game/Loot.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Library/RandomExtensions.h"
#include "Platform/Random/SeededRandom.h"

#include <optional>
#include <utility>

namespace Service::DailyPerks {

namespace {

using Game::RewardType;

// The tables stay empty until Initialize or the first draw sets them; the maps are filled by
// Initialize alone.
struct Rotation {
    std::optional<DailyPerkTables> tables;
    std::map<int, std::shared_ptr<Game::Reward>> dailySpecials;
    std::map<int, std::shared_ptr<Game::Reward>> premiumSpecials;
};

// Built at the first call, so use during start-up does not depend on the order in which static
// objects are constructed.
Rotation& State() {
    static Rotation rotation;
    return rotation;
}

std::shared_ptr<Game::Reward> Make(RewardType type, double amount, std::string name = {}, bool boolValue = false) {
    Game::RewardModel model;
    model.RewardType = type;
    model.NumValue = amount;
    model.StringValue = std::move(name);
    model.BoolValue = boolValue;
    return Game::Reward::FromRewardModel(model, false);
}

// The fallback is stored, so later draws reuse it until Initialize replaces it.
DailyPerkTables& Tables() {
    Rotation& rotation = State();
    if (!rotation.tables) {
        rotation.tables = DailyPerkTables::Fallback();
    }
    return *rotation.tables;
}

// The generator of a perk number: the sum wraps like the 32-bit ints the rotation was made with.
Platform::SeededRandom GeneratorFor(int day) {
    // Day 10 gives the seed 170419877.
    return Platform::SeededRandom(static_cast<uint32_t>(day) + DailyPerksRotation::DefaultSeed);
}

// Marks the reward in place and hands back the same pointer, so for a fixed perk the mark lands on
// the shared object. The reward must not be null.
std::shared_ptr<Game::Reward> Daily(std::shared_ptr<Game::Reward> reward) {
    reward->IsDailyReward = true;
    return reward;
}

} // namespace

// Assigning the maps drops the earlier fixed rewards; callers that still hold one keep it alive
// through their shared pointer.
void DailyPerksRotation::Initialize(DailyPerkTables tables) {
    Rotation& rotation = State();
    rotation.tables = std::move(tables);
    rotation.dailySpecials = {
        {1, Make(RewardType::Premium, 25)},
        {2, Make(RewardType::SkillFragment, 3, "DamageIncrease")},
        // No amount: one item when applied.
        {3, Make(RewardType::BoostItem, -1, "ItemGhostSpark")},
        {4, Make(RewardType::Premium, 20)},
        {5, Make(RewardType::RandomSkillFragment, 1, {}, true)},
        {6, Make(RewardType::Premium, 15)},
        {7, Make(RewardType::PlayerActionsBonus, 1500)},
        {8, Make(RewardType::RandomSkillFragment, 1, {}, true)},
        {12, Make(RewardType::RandomSkillFragment, 3)},
        {19, Make(RewardType::RandomSkillFragment, 5)},
        {29, Make(RewardType::RandomSkillFragment, 5)},
    };
    rotation.premiumSpecials = {
        {1, Make(RewardType::BoostItem, 3, "ItemSparkSpawner")},
        {2, Make(RewardType::RandomSkillFragment, 3, {}, true)},
        {3, Make(RewardType::Premium, 250)},
    };
}

// Fixed numbers win over the weekday rule: 8 is fixed although 8 % 7 is 1. Of the drawn ones, 9
// (remainder 2) uses the ordinary table, 11 (remainder 4) the item table and 13 (remainder 6) the
// week's item table.
std::shared_ptr<Game::Reward> DailyPerksRotation::GetDailyLoginReward(int day) {
    const auto& specials = State().dailySpecials;
    if (const auto it = specials.find(day); it != specials.end()) {
        return Daily(it->second);
    }
    Platform::SeededRandom random = GeneratorFor(day);
    const float r = Library::RandomExtensions::NextFloat(random);
    DailyPerkTables& tables = Tables();
    // The remainder keeps the sign of the day, so negative numbers fall to the ordinary table.
    const int weekDay = day % 7;
    DailyPerkTables::Table& table = weekDay == 1 || weekDay == 4 ? tables.ItemDayTable
                                    : weekDay == 6               ? tables.WeekItemDayTable
                                                                 : tables.OtherDayTable;
    return Daily(Game::Reward::FromPerkEntry(table.DrawValue(r)));
}

std::shared_ptr<Game::Reward> DailyPerksRotation::GetDailyPremiumReward(int day) {
    const auto& specials = State().premiumSpecials;
    if (const auto it = specials.find(day); it != specials.end()) {
        return Daily(it->second);
    }
    Platform::SeededRandom random = GeneratorFor(day);
    // Both values are drawn before the branch. r1 picks the entry in whichever table is used, r2
    // only chooses between the tables.
    const float r1 = Library::RandomExtensions::NextFloat(random);
    const float r2 = Library::RandomExtensions::NextFloat(random);
    // If the boost item table yields nothing, control falls through to the premium table with the
    // same r1.
    if (r2 < 0.25f) {
        if (const Game::RewardModel* item = Game::Loot::DailyAdOffersBoostItemsTable().GetReward(r1)) {
            int amount = 1;
            const float r3 = Library::RandomExtensions::NextFloat(random);
            // The larger the entry's NumValue, the rarer a multiple. With NumValue 2, an r3 of 0.2
            // gives 0.4 and passes, while 0.3 gives 0.6 and leaves one item. After a pass, an r4
            // of 0.1 gives three items and 0.6 gives two.
            if (item->NumValue * r3 < 0.5) {
                const float r4 = Library::RandomExtensions::NextFloat(random);
                amount = r4 < 0.25f ? 3 : 2;
            }
            // A copy: the table's shared entry keeps its amount.
            Game::RewardModel model = *item;
            model.NumValue = amount;
            return Daily(Game::Reward::FromRewardModel(model, false));
        }
    }
    return Daily(Game::Reward::FromPerkEntry(Tables().PremiumPerksTable.DrawValue(r1)));
}

// Refers to the live map: empty before Initialize, and its contents change if Initialize runs
// again.
const std::map<int, std::shared_ptr<Game::Reward>>& DailyPerksRotation::DailySpecials() {
    return State().dailySpecials;
}

const std::map<int, std::shared_ptr<Game::Reward>>& DailyPerksRotation::PremiumSpecials() {
    return State().premiumSpecials;
}

} // namespace Service::DailyPerks
