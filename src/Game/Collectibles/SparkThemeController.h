#pragma once

#include "Game/Collectibles/SparkTheme.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Collectibles {

// The authored spark themes and the one in use, which the account keeps as ActiveSparkTheme. A saved id that no
// theme has is repaired to "default" (and dropped from the unlocked list) whenever a run begins.
class SparkThemeController {
public:
    explicit SparkThemeController(std::vector<SparkTheme> sparkThemes);
    ~SparkThemeController();
    SparkThemeController(const SparkThemeController&) = delete;
    SparkThemeController& operator=(const SparkThemeController&) = delete;

    // The controller in use; null until the game makes one.
    static SparkThemeController* Instance;

    // Repairs the account's saved choice now and after every new run.
    void FollowRun();

    const std::vector<SparkTheme>& SparkThemes() const { return _sparkThemes; }
    // The theme of that id; null for an id no theme has.
    const SparkTheme* GetSparkTheme(std::string_view id) const;
    // The account's active theme; "default" without an account or for an id no theme has.
    const SparkTheme& CurrentSparkTheme() const;
    // The screen template and the field sprite of a merge level in the current theme.
    std::optional<std::string> GetUITemplate(int level) const;
    std::optional<std::string> GetFieldSprite(int level) const;

    // Makes the theme the account's active one and announces it; an unknown id is refused with a warning.
    bool ActivateSparkTheme(std::string_view targetSparkThemeId);
    // The saved choice names a known theme afterwards.
    void RepairSavedChoice();

private:
    std::vector<SparkTheme> _sparkThemes;
    bool _following = false;
};

} // namespace Game::Collectibles
