#pragma once

#include "Game/Collectibles/SparkThemeCategory.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Collectibles {

// One collectible look of sparks: how each merge level looks on the screens and on the field. Authored in
// assets/Themes/SparkThemes.json; the account keeps the ids it owns and the active one.
class SparkTheme {
public:
    static constexpr std::string_view ResourceName = "Themes/SparkThemes.json";
    // The starting look every account owns.
    static constexpr std::string_view DefaultId = "default";
    static constexpr int NumMergeLevels = 6;

    std::string Id;
    SparkThemeCategory Category = SparkThemeCategory::Default;
    // Screen template names, index = merge level 0 to 5.
    std::vector<std::string> UITemplates;
    // Field sprite names, index = merge level 0 to 5.
    std::vector<std::string> FieldSprites;

    // The field sprite of a merge level; none for special sparks (negative levels) and levels the theme lacks.
    std::optional<std::string> GetFieldSpriteForSparkLevel(int level) const;

    // The built-in look used when the authored one cannot be read.
    static SparkTheme BuiltInDefault();
    // The themes of the text in order. A theme with a bad or repeated id, an unknown category, or not exactly six
    // resource names of the form [A-Za-z0-9_-]+ per list is left out with a logged error. Nullopt, with the reason
    // in error, when the text is no theme list.
    static std::optional<std::vector<SparkTheme>> FromJson(std::string_view text, std::string* error = nullptr);
    // The authored themes; the built-in default alone (after a logged error) when the resource is missing or
    // unusable, and the built-in default added in front when the resource has no "default".
    static std::vector<SparkTheme> Load();
};

} // namespace Game::Collectibles
