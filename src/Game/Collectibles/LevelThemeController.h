#pragma once

#include "Game/Collectibles/Gradient.h"
#include "Game/Collectibles/LevelTheme.h"
#include "Game/Collectibles/LevelThemeDatabase.h"
#include "Game/Collectibles/LevelThemeModel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Collectibles {

// The level theme of every level the field starts: the next variant of the model in use, and after its last
// variant the next model in database order that the player has queued (in the home game) or that the live event
// plays (in an event's run). Only the model's id and the level it began at are saved in the run; the rest is
// chosen again on every level start and every switch of the running game state.
class LevelThemeController {
public:
    // One level per variant; off (the developer panel), LEVELS_PER_THEME levels per variant.
    static inline bool QuickLevelSwitch = true;
    static constexpr int LEVELS_PER_THEME = 5;
    // How many models the search for the next allowed one tries before it gives up on "default".
    static constexpr int MaxModelSteps = 101;

    // The stand-in: the built-in "default" theme on every level, choosing nothing and writing nothing.
    LevelThemeController();
    // The game's controller over an authored database.
    explicit LevelThemeController(LevelThemeDatabase database);
    virtual ~LevelThemeController();
    LevelThemeController(const LevelThemeController&) = delete;
    LevelThemeController& operator=(const LevelThemeController&) = delete;

    // The controller in use; null until the game makes one.
    static LevelThemeController* Instance;

    // Instance, or the built-in stand-in.
    static LevelThemeController& Current();

    // Takes up the running game's saved model and level (a load, a restore) and listens for queue changes.
    void Initialize();
    // Initialize again whenever a new run begins (a load or a cloud restore); switches of the running game state
    // are seen by SetLevel itself.
    void FollowRun();

    // Chooses the theme of the level; the field calls it for every level it starts.
    virtual void SetLevel(int level);
    virtual const LevelTheme& GetLevelTheme() const;
    // The gradient of one obstacle; white when the theme has none.
    virtual const Gradient& GetGradient(float randomValue, int siteIndex) const;
    // The current variant's first gradient (the level bar and the field light); null without a variant.
    const Gradient* MainGradient() const;
    const LevelThemeModel& GetLevelThemeById(std::string_view id) const { return _database.GetLevelThemeModel(id); }
    const LevelThemeDatabase& Database() const { return _database; }
    int CurrentLevelIndex() const { return _currentLevelIndex; }

    // New level themes wait to be looked at (the bottom menu's guidance follows it).
    bool IsHighlighting() const { return _isHighlighting; }
    void SetHighlightOn() { _isHighlighting = true; }
    // The level-themes tab was shown.
    void SetHighlightSatisfied() { _isHighlighting = false; }

    // The next id after `from` in database order (wrapping; an unknown id stands before the first) that allowed
    // holds; "default", after the warning "combo breaker!", when none does within MaxModelSteps.
    static std::string NextAllowedModel(const std::vector<std::string>& order, std::string_view from,
                                        const std::vector<std::string>& allowed);

private:
    void Subscribe();
    void OnLevelThemesChanged();
    // The models the running game may play: the event's progression in an event run, else the player's queue.
    static std::vector<std::string> AllowedModels();

    LevelThemeDatabase _database;
    bool _choosing = false;
    bool _isInitialized = false;
    bool _isHighlighting = false;
    bool _following = false;
    const void* _followedMeta = nullptr;
    const LevelThemeModel* _levelThemeModel = nullptr;
    // Into _database, which never changes after it is made.
    const LevelTheme* _currentLevelTheme = nullptr;
    int _currentLevelIndex = 0;
    int _currentLevel = -1;
    // The EventId of the run the choice belongs to (nullopt: the home game); unknown until the first choice.
    std::optional<std::string> _currentGameStateId;
    bool _gameStateKnown = false;
    LevelTheme _fallback;
    Gradient _white;
};

} // namespace Game::Collectibles
