#pragma once

#include "Game/ObstacleState.h"

#include <map>
#include <memory>
#include <vector>

namespace Model::LevelGeneration {
class LevelModel;
}

namespace Game {

class Reward;

// Saved hit points of the running level: the level's total and the remaining points per site index. Blockers stay
// with 0 hit points for the whole level; a destroyed site is removed.
class LevelState {
public:
    double TotalHitpoints = 0.0;
    // Site index -> remaining hit points.
    std::map<int, ObstacleState> Sites;

    // Sum of the hit points of all sites (not saved).
    double CurrentHitpoints() const;

    // Takes offline damage off the sites nearest the model's start cell first, removes the sites it destroys
    // (adding a gift reward to giftRewards, when given, for a destroyed gift obstacle) and returns them in the order
    // destroyed. Damage left over once every damageable site is gone goes to unusedDamage when given. Sites the
    // model does not have are passed over.
    std::vector<int> ApplyOfflineDamage(double damage, const Model::LevelGeneration::LevelModel& levelModel,
                                        std::vector<std::shared_ptr<Reward>>* giftRewards,
                                        double* unusedDamage = nullptr);

    // Every saved site names an obstacle of the model: a layout rebuilt by another build may have fewer.
    bool FitsModel(const Model::LevelGeneration::LevelModel& levelModel) const;
    // Some site can still be damaged (blockers and sites the model lacks cannot).
    bool HasDamageableSite(const Model::LevelGeneration::LevelModel& levelModel) const;
};

} // namespace Game
