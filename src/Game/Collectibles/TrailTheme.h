#pragma once

#include "Game/Collectibles/TrailThemeCategory.h"
#include "Game/Collectibles/TrailView.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Collectibles {

// One collectible look of spark trails: the trail of each merge level from 1 to 5 (level 0 and the special sparks
// have none) and how trails react to hits. Authored in assets/Themes/TrailThemes.json.
class TrailTheme {
public:
    static constexpr std::string_view ResourceName = "Themes/TrailThemes.json";
    static constexpr std::string_view DefaultId = "default";
    static constexpr int NumMergeLevels = 6;

    std::string Id;
    TrailThemeCategory Category = TrailThemeCategory::Default;
    // Index = merge level; empty at 0.
    std::vector<std::optional<TrailView>> TrailViews;
    // The trail keeps its own colours instead of taking the spark's.
    bool IgnoreSparkColor = false;
    // The trail bursts on each hit.
    bool BoostOnDamage = true;

    // The trail of a merge level; null for -1 (special sparks), 0 and levels the theme lacks.
    const TrailView* GetTrailViewForSparkLevel(int sparkLevel) const;
    // "Trails/<id>/ball<n>" with n drawn from 1 to 3 by the shared generator at each call.
    std::string TrailPreviewImage() const;

    static TrailTheme BuiltInDefault();
    // The themes of the text in order. A theme with a bad or repeated id, an unknown category, or trail views other
    // than none at level 0 and a valid view (width and time above 0, a gradient) at levels 1 to 5 is left out with a
    // logged error. Nullopt, with the reason in error, when the text is no theme list.
    static std::optional<std::vector<TrailTheme>> FromJson(std::string_view text, std::string* error = nullptr);
    // As SparkTheme::Load.
    static std::vector<TrailTheme> Load();
};

} // namespace Game::Collectibles
