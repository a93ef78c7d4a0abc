/*
 * Holds three fixed lists that pair a level with a theme id, each built on its first call and
 * returned by reference afterwards. Entries stand in rising level order, so a new one belongs at
 * its sorted place.
 */
#include "Game/Collectibles/CollectionModel.h"

namespace Game::Collectibles {

const CollectionModel::UnlockList& CollectionModel::LevelThemeUnlockLevels() {
    static const UnlockList unlocks = {
        {75, "unlock75"},   {150, "unlock150"}, {200, "unlock200"}, {250, "unlock250"}, {300, "unlock300"},
        {350, "unlock350"}, {400, "unlock400"}, {450, "unlock450"}, {500, "unlock500"}, {1000, "unlock1000"},
    };
    return unlocks;
}

const CollectionModel::UnlockList& CollectionModel::SparkThemeUnlocks() {
    static const UnlockList unlocks = {{225, "drop"}, {325, "arrow3d"}, {425, "diamond"}};
    return unlocks;
}

// These levels interleave with the spark unlocks: 225 spark, 275 trail, 325 spark, and so on.
const CollectionModel::UnlockList& CollectionModel::TrailThemeUnlocks() {
    static const UnlockList unlocks = {{275, "dots"}, {375, "fire"}, {475, "twoTrails"}};
    return unlocks;
}

} // namespace Game::Collectibles
