#pragma once

#include "Game/Collectibles/LevelTheme.h"
#include "Game/Collectibles/LevelThemeCategory.h"

#include <vector>

namespace Game::Collectibles {

// A collectible level look: the ordered variants that levels play one after another, and where it is listed.
class LevelThemeModel {
public:
    LevelThemeModel() = default;
    LevelThemeModel(LevelThemeCategory category, std::vector<LevelTheme> levelThemes)
        : _category(category), _levelThemes(std::move(levelThemes)) {}

    LevelThemeCategory Category() const { return _category; }
    const std::vector<LevelTheme>& LevelThemes() const { return _levelThemes; }

private:
    LevelThemeCategory _category = LevelThemeCategory::Default;
    std::vector<LevelTheme> _levelThemes;
};

} // namespace Game::Collectibles
