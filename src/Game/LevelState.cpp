/*
 * Keeps the remaining hit points of a level's sites and works out what damage dealt while away has
 * done to them. ApplyOfflineDamage orders the sites by distance, spends the damage along that
 * order, then erases the destroyed sites and draws their gifts. Site keys index the model's
 * ObstacleModels, so InModel guards the lookups against saved keys the model does not have.
 */
#include "Game/LevelState.h"

#include "Game/Loot.h"
#include "Game/Reward.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Random/SharedRandom.h"

#include <algorithm>
#include <cstddef>

namespace Game {

namespace {

// Negative keys are ruled out before the cast, which would turn them into huge indices.
bool InModel(int key, const Model::LevelGeneration::LevelModel& levelModel) {
    return key >= 0 && static_cast<std::size_t>(key) < levelModel.ObstacleModels.size();
}

// The square root is left out because only the order of distances matters.
float DistanceSquared(Platform::Vec2 a, Platform::Vec2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

double LevelState::CurrentHitpoints() const {
    double sum = 0.0;
    for (const auto& [index, site] : Sites) {
        sum += site.Hitpoints;
    }
    return sum;
}

bool LevelState::FitsModel(const Model::LevelGeneration::LevelModel& levelModel) const {
    return std::all_of(Sites.begin(), Sites.end(), [&](const auto& entry) { return InModel(entry.first, levelModel); });
}

bool LevelState::HasDamageableSite(const Model::LevelGeneration::LevelModel& levelModel) const {
    return std::any_of(Sites.begin(), Sites.end(), [&](const auto& entry) {
        return InModel(entry.first, levelModel) &&
               !levelModel.ObstacleModels[static_cast<std::size_t>(entry.first)].IsBlocker &&
               entry.second.Hitpoints > 0.0;
    });
}

std::vector<int> LevelState::ApplyOfflineDamage(double damage, const Model::LevelGeneration::LevelModel& levelModel,
                                                std::vector<std::shared_ptr<Reward>>* giftRewards,
                                                double* unusedDamage) {
    std::vector<int> deleted;
    if (unusedDamage != nullptr) {
        *unusedDamage = damage > 0.0 ? damage : 0.0;
    }
    if (damage <= 0.0) {
        return deleted;
    }
    std::vector<int> keys;
    keys.reserve(Sites.size());
    for (const auto& [key, site] : Sites) {
        if (InModel(key, levelModel)) {
            keys.push_back(key);
        }
    }
    const Platform::Vec2 start = levelModel.FirstSitePosition;
    // Keys come out of the map in ascending order and the sort is stable, so of two equally
    // distant sites the lower index is hit first.
    std::stable_sort(keys.begin(), keys.end(), [&](int a, int b) {
        return DistanceSquared(levelModel.ObstacleModels[static_cast<std::size_t>(a)].Vector, start) <
               DistanceSquared(levelModel.ObstacleModels[static_cast<std::size_t>(b)].Vector, start);
    });
    for (const int key : keys) {
        if (damage <= 0.0) {
            break;
        }
        ObstacleState& site = Sites[key];
        const double hp = site.Hitpoints;
        // Blockers sit at 0 and are skipped here, so they take no damage and never land in
        // deleted.
        if (hp <= 0.0) {
            continue;
        }
        // Exact damage destroys too. With 10 damage and sites of 4, 5 and 3 points in order, the
        // first two go, 1 damage remains and the third keeps 2.
        if (damage >= hp) {
            deleted.push_back(key);
            damage -= hp;
            site.Hitpoints = 0.0;
        } else {
            site.Hitpoints = hp - damage;
            damage = 0.0;
        }
    }
    // Gifts are drawn in the order of destruction, and a random value is used up only for a gift
    // whose list was given.
    for (const int key : deleted) {
        Sites.erase(key);
        if (levelModel.ObstacleModels[static_cast<std::size_t>(key)].IsGift && giftRewards != nullptr) {
            const RewardModel* model = Loot::GiftObstacleLootTable().GetReward(Platform::SharedRandom::Value());
            if (model != nullptr) {
                giftRewards->push_back(Reward::FromRewardModel(*model, false));
            }
        }
    }
    if (unusedDamage != nullptr) {
        *unusedDamage = damage;
    }
    return deleted;
}

} // namespace Game
