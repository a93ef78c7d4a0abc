#pragma once

#include <memory>

namespace Game {
class GameState;
class Reward;
} // namespace Game
namespace Game::Persistence {
class MetaState;
}

namespace Game::Collectibles {

// Raises the running game's highest level 0.51 s after each level start (the only place it rises during play) and,
// when the home game reaches a new highest level, unlocks the level, spark and trail themes bound to it and tells the
// player with a floater.
class ThemeUnlockController {
public:
    // What one raise unlocked, counted per kind.
    struct Unlocked {
        int levelThemes = 0;
        int sparkThemes = 0;
        int trailThemes = 0;
    };

    ThemeUnlockController() = delete;

    // Subscribes to the delayed level start; the loader calls it after the event controllers, so the live-event
    // status pass runs before the highest level rises. Calling it again keeps one subscription.
    static void Initialize();

    // The raise and the unlocks for a run and the account; nothing is announced.
    static Unlocked RaiseHighestLevel(GameState& gameState, Persistence::MetaState& metaState);

    // The icon of the unlock floaters.
    static const std::shared_ptr<Reward>& LevelThemeDisplayReward();

private:
    static void OnLevelStartedDelayed();
    static void Announce(int count, void (*raise)(), void (*showCollection)());
};

} // namespace Game::Collectibles
