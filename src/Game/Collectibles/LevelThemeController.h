#pragma once

#include "Game/Collectibles/Gradient.h"
#include "Game/Collectibles/LevelTheme.h"

namespace Game::Collectibles {

// The level theme of the level being played, as the field asks it: chosen for every level the field starts, and
// the gradient of each obstacle. This stand-in plays the built-in "default" theme on every level; the themes issue
// provides the controller that picks among the player's themes.
class LevelThemeController {
public:
    LevelThemeController();
    virtual ~LevelThemeController() = default;

    // The controller in use; null until the game makes one.
    static LevelThemeController* Instance;

    // Instance, or the built-in stand-in.
    static LevelThemeController& Current();

    // Chooses the theme of the level; the field calls it for every level it starts.
    virtual void SetLevel(int /*level*/) {}
    virtual const LevelTheme& GetLevelTheme() const { return _theme; }
    // The gradient of one obstacle; white when the theme has none.
    virtual const Gradient& GetGradient(float randomValue, int siteIndex) const;

private:
    LevelTheme _theme;
    Gradient _white;
};

} // namespace Game::Collectibles
