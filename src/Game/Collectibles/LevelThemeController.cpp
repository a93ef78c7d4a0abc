#include "Game/Collectibles/LevelThemeController.h"

#include "Game/Collectibles/LevelThemeDatabase.h"

namespace Game::Collectibles {

LevelThemeController* LevelThemeController::Instance = nullptr;

LevelThemeController::LevelThemeController() {
    const LevelThemeDatabase builtIn;
    const LevelThemeModel& model = builtIn.GetLevelThemeModel("default");
    if (!model.LevelThemes().empty()) {
        _theme = model.LevelThemes().front();
    }
}

LevelThemeController& LevelThemeController::Current() {
    static LevelThemeController builtIn;
    return Instance != nullptr ? *Instance : builtIn;
}

const Gradient& LevelThemeController::GetGradient(float randomValue, int siteIndex) const {
    const Gradient* gradient = GetLevelTheme().GetGradient(randomValue, siteIndex);
    return gradient != nullptr ? *gradient : _white;
}

} // namespace Game::Collectibles
