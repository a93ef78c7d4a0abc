#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace Game::Collectibles {

// The highest level reached at which each collectible theme unlocks, in unlock order.
class CollectionModel {
public:
    using UnlockList = std::vector<std::pair<int, std::string_view>>;

    CollectionModel() = delete;

    static const UnlockList& LevelThemeUnlockLevels();
    static const UnlockList& SparkThemeUnlocks();
    static const UnlockList& TrailThemeUnlocks();
};

} // namespace Game::Collectibles
