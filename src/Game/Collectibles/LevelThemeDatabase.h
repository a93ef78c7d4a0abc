#pragma once

#include "Game/Collectibles/LevelTheme.h"
#include "Game/Collectibles/LevelThemeCategory.h"
#include "Game/Collectibles/LevelThemeDatabaseEntry.h"
#include "Game/Collectibles/LevelThemeModel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Collectibles {

// The authored level-theme models in play order; the first entry is the fallback for an unknown id. Loaded from a
// JSON resource, where every variant is checked so that a bad one is left out instead of breaking a level later.
class LevelThemeDatabase {
public:
    // The resource the game loads: assets/LevelThemes/LevelThemeDatabase.json.
    static constexpr std::string_view ResourceName = "LevelThemes/LevelThemeDatabase.json";

    // A database with the one built-in model "default"; what the game plays when the resource cannot be read.
    LevelThemeDatabase();
    explicit LevelThemeDatabase(std::vector<LevelThemeDatabaseEntry> database);

    // Reads the database text. Variants that fail Validate and models left without a variant or with an id seen
    // before are left out, each with a logged error. Nullopt, with the reason in error, when the text is no
    // database or no model is left.
    static std::optional<LevelThemeDatabase> FromJson(std::string_view text, std::string* error = nullptr);
    // The database resource, or the built-in database (after a logged error) when it is missing or unusable.
    static LevelThemeDatabase Load();
    // Why a variant cannot lay out levels, or empty when it can: it needs a gradient entry and no negative weight,
    // finite spread bounds, an obstacle factor that gives at least 2 obstacles on every level, and the rectangle
    // or triangle builder only with the layout that leaves it those shapes.
    static std::string Validate(const LevelTheme& theme);

    // The ids of all entries in database order.
    std::vector<std::string> AvailableLevelThemeModels() const;
    // The model of the first entry with that id; for an unknown id a warning and the first entry's model.
    const LevelThemeModel& GetLevelThemeModel(std::string_view id) const;
    // The ids of the entries whose model has that category, in database order.
    std::vector<std::string> GetAvailableLevelThemeModels(LevelThemeCategory category) const;
    const std::vector<LevelThemeDatabaseEntry>& Entries() const { return _database; }

private:
    std::vector<LevelThemeDatabaseEntry> _database;
};

} // namespace Game::Collectibles
