#pragma once

#include "Game/Skills/SkillModel.h"
#include "Game/Skills/SkillModelDatabase.h"

#include <vector>

namespace SkillTests {

// A model with the given pick weight and the data's usual shape: loot-enabled, offered up to merge level 5, every
// rarity; effects 0.1 to 0.5 by rarity unless given.
inline Game::Skills::SkillModel Model(Game::Skills::SkillType type, int pickWeight = 1, int lootWeight = 1) {
    Game::Skills::SkillModel model;
    model.SkillType = type;
    model.SkillPickDropWeight = pickWeight;
    model.LootDropWeight = lootWeight;
    model.IsEnabledForLootDrops = true;
    model.EffectCommon = 0.1;
    model.EffectUncommon = 0.2;
    model.EffectRare = 0.3;
    model.EffectEpic = 0.4;
    model.EffectLegendary = 0.5;
    return model;
}

// One model of every skill type with pick weight 1.
inline Game::Skills::SkillModelDatabase EveryType() {
    std::vector<Game::Skills::SkillModel> models;
    for (int type = 1; type < Game::Skills::SkillModelDatabase::TotalNumSkillTypes; ++type) {
        models.push_back(Model(static_cast<Game::Skills::SkillType>(type)));
    }
    return Game::Skills::SkillModelDatabase(models);
}

} // namespace SkillTests
