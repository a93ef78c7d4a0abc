#pragma once

#include "Game/Collectibles/TrailTheme.h"

#include <string_view>
#include <vector>

namespace Game::Collectibles {

// The authored trail themes and the one in use, which the account keeps as ActiveTrailTheme. A saved id that no
// theme has is dropped from the unlocked list and replaced by "default" whenever a run begins.
class TrailThemeController {
public:
    explicit TrailThemeController(std::vector<TrailTheme> trailThemes);
    ~TrailThemeController();
    TrailThemeController(const TrailThemeController&) = delete;
    TrailThemeController& operator=(const TrailThemeController&) = delete;

    static TrailThemeController* Instance;

    void FollowRun();

    const std::vector<TrailTheme>& TrailThemes() const { return _trailThemes; }
    const TrailTheme* GetTrailTheme(std::string_view id) const;
    const TrailTheme& CurrentTrailTheme() const;

    // Makes the theme the account's active one and announces it; an unknown id is refused with a warning.
    bool ActivateTrailTheme(std::string_view id);
    void RepairSavedChoice();

private:
    std::vector<TrailTheme> _trailThemes;
    bool _following = false;
};

} // namespace Game::Collectibles
