#pragma once

#include "Game/Collectibles/LevelThemeModel.h"

#include <string>

namespace Game::Collectibles {

// One model of the level-theme database under its id.
class LevelThemeDatabaseEntry {
public:
    LevelThemeDatabaseEntry(std::string id, Collectibles::LevelThemeModel model)
        : _id(std::move(id)), _levelThemeModel(std::move(model)) {}

    const std::string& Id() const { return _id; }
    const Collectibles::LevelThemeModel& LevelThemeModel() const { return _levelThemeModel; }

private:
    std::string _id;
    Collectibles::LevelThemeModel _levelThemeModel;
};

} // namespace Game::Collectibles
