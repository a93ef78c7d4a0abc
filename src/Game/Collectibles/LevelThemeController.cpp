/*
 * Chooses which theme variant each level is drawn with and keeps that choice in step with the
 * running game. SetLevel does the choosing: it walks through the variants of the current model,
 * then asks NextAllowedModel for another one and writes the model id and its starting level back
 * into the run. Initialize restores the choice from those saved values, and FollowRun repeats that
 * when the account object changes. The getters read the last choice and fall back to a built-in
 * theme or a white gradient.
 */
#include "Game/Collectibles/LevelThemeController.h"

#include "EventBus.h"
#include "Game/Events/EventConfigController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"

#include <algorithm>

namespace Game::Collectibles {

LevelThemeController* LevelThemeController::Instance = nullptr;

namespace {

constexpr std::string_view DefaultModelId = "default";

} // namespace

// The fallback is a copy, so it stays valid when the other constructor replaces the database
// afterwards.
LevelThemeController::LevelThemeController() {
    const LevelThemeModel& model = _database.GetLevelThemeModel(DefaultModelId);
    if (!model.LevelThemes().empty()) {
        _fallback = model.LevelThemes().front();
    }
}

LevelThemeController::LevelThemeController(LevelThemeDatabase database) : LevelThemeController() {
    _database = std::move(database);
    _choosing = true;
}

// Both registrations hold a pointer to this object, so they must end before it does.
LevelThemeController::~LevelThemeController() {
    if (_isInitialized) {
        EventBus::OnLevelThemesChanged.Remove(this, &LevelThemeController::OnLevelThemesChanged);
    }
    if (_following) {
        Run::Unfollow(this);
    }
}

LevelThemeController& LevelThemeController::Current() {
    static LevelThemeController builtIn;
    return Instance != nullptr ? *Instance : builtIn;
}

void LevelThemeController::Initialize() {
    const GameState* run = GameState::Instance.get();
    const std::string modelId =
        run != nullptr && !run->CurrentLevelThemeModel.empty() ? run->CurrentLevelThemeModel : "default";
    _levelThemeModel = &_database.GetLevelThemeModel(modelId);
    _currentLevelTheme = _levelThemeModel->LevelThemes().empty() ? nullptr : &_levelThemeModel->LevelThemes().front();
    // SetLevel raises its level to at least 1, so 0 never matches and the call below cannot stop
    // at its "same level" check.
    _currentLevel = 0;
    _currentLevelIndex = 0;
    // Recording the run's own EventId as known keeps SetLevel from seeing a switch, which would
    // move on to another model. The saved model therefore stays while it is allowed and the level
    // falls within its variants.
    _currentGameStateId = run != nullptr ? run->EventId : std::nullopt;
    _gameStateKnown = true;
    SetLevel(run != nullptr ? run->CurrentLevel : 0);
    Subscribe();
}

// The flag keeps the handler from being added twice, as both Initialize and FollowRun come through
// here.
void LevelThemeController::Subscribe() {
    if (!_isInitialized) {
        _isInitialized = true;
        EventBus::OnLevelThemesChanged.Add(this, &LevelThemeController::OnLevelThemesChanged);
    }
}

void LevelThemeController::FollowRun() {
    if (_following) {
        return;
    }
    _following = true;
    // Before the screens listen: the menu's guidance reads the flag this sets when new themes are announced.
    Subscribe();
    Run::Follow(this, [this] {
        // A new account state means a new run (load, restore); a switch keeps it and is SetLevel's to see.
        const void* meta = Persistence::MetaState::Instance.get();
        if (meta != _followedMeta) {
            _followedMeta = meta;
            if (meta != nullptr && GameState::Instance != nullptr) {
                Initialize();
            }
        }
    });
}

void LevelThemeController::OnLevelThemesChanged() {
    _isHighlighting = true;
}

// Dereferences the run and, in the home game, the account, so SetLevel checks both for null first.
// An empty list makes the search end on "default".
std::vector<std::string> LevelThemeController::AllowedModels() {
    const GameState& run = *GameState::Instance;
    if (!run.IsEvent()) {
        return Persistence::MetaState::Instance->ActiveLevelThemes;
    }
    const Model::EventGameStates::EventState* eventState = run.EventState();
    const Events::EventConfigController* configs = Events::EventConfigController::Instance;
    if (eventState == nullptr || configs == nullptr) {
        return {};
    }
    const Model::EventGameStates::EventConfiguration* config = configs->Get(eventState->ConfigId);
    return config != nullptr ? config->ThemeProgression : std::vector<std::string>{};
}

std::string LevelThemeController::NextAllowedModel(const std::vector<std::string>& order, std::string_view from,
                                                   const std::vector<std::string>& allowed) {
    if (!order.empty()) {
        const auto found = std::find(order.begin(), order.end(), from);
        // An id not in the database stands before the first.
        std::size_t at = found != order.end() ? static_cast<std::size_t>(found - order.begin()) : order.size() - 1;
        // Advancing before testing puts the current model last in the round: with order a, b, c
        // and only b allowed, a search from b tries c, a, then b again.
        for (int step = 0; step < MaxModelSteps; ++step) {
            at = (at + 1) % order.size();
            if (std::find(allowed.begin(), allowed.end(), order[at]) != allowed.end()) {
                return order[at];
            }
        }
    }
    Platform::Log::Warning("combo breaker!");
    return std::string(DefaultModelId);
}

void LevelThemeController::SetLevel(int level) {
    if (!_choosing || GameState::Instance == nullptr || Persistence::MetaState::Instance == nullptr) {
        return;
    }
    GameState& run = *GameState::Instance;
    // Home game and event runs differ by EventId, so moving between them counts as a switch.
    // Dropping the old model, theme and level then forces a new choice even at the same level
    // number.
    const bool switched = !_gameStateKnown || _currentGameStateId != run.EventId;
    if (switched) {
        _levelThemeModel = nullptr;
        _currentLevelTheme = nullptr;
        _currentLevel = -1;
        _currentGameStateId = run.EventId;
        _gameStateKnown = true;
    }
    level = std::max(level, 1);
    if (level == _currentLevel) {
        return;
    }
    // After an ascension the run starts below the level its model began at.
    if (level < run.LevelThemeChangedLevel) {
        run.LevelThemeChangedLevel = level;
    }
    const int perVariant = QuickLevelSwitch ? 1 : LEVELS_PER_THEME;
    const std::vector<std::string> allowed = AllowedModels();
    // For a model of 3 variants begun at level 40, one level per variant gives index 2 at level
    // 42, and level 43 gives 3, which moves on to the next model. At five levels per variant that
    // happens at level 55.
    int index = (level - run.LevelThemeChangedLevel) / perVariant;
    const bool modelAllowed = std::find(allowed.begin(), allowed.end(), run.CurrentLevelThemeModel) != allowed.end();
    const std::size_t variants = _levelThemeModel != nullptr ? _levelThemeModel->LevelThemes().size() : 0;
    // A null model counts as having 0 variants, so it always enters this branch and is replaced
    // before use. Removing the current model from the allowed list also ends it early, at the next
    // level.
    if (switched || static_cast<std::size_t>(index) >= variants || !modelAllowed || _currentLevelTheme == nullptr) {
        run.LevelThemeChangedLevel = level;
        run.CurrentLevelThemeModel =
            NextAllowedModel(_database.AvailableLevelThemeModels(), run.CurrentLevelThemeModel, allowed);
        _levelThemeModel = &_database.GetLevelThemeModel(run.CurrentLevelThemeModel);
        index = 0;
    }
    // The database keeps no model without a variant.
    _currentLevelTheme = &_levelThemeModel->LevelThemes().at(static_cast<std::size_t>(index));
    _currentLevelIndex = index;
    _currentLevel = level;
}

const LevelTheme& LevelThemeController::GetLevelTheme() const {
    return _currentLevelTheme != nullptr ? *_currentLevelTheme : _fallback;
}

// Returns a reference, so white is a member that lives as long as the controller rather than a
// temporary.
const Gradient& LevelThemeController::GetGradient(float randomValue, int siteIndex) const {
    const Gradient* gradient = GetLevelTheme().GetGradient(randomValue, siteIndex);
    return gradient != nullptr ? *gradient : _white;
}

const Gradient* LevelThemeController::MainGradient() const {
    if (_currentLevelTheme == nullptr && _choosing) {
        return nullptr;
    }
    // Site 0 gives the first entry when alternating. In a weighted draw, a value of 0 gives the
    // first entry with a positive weight.
    return GetLevelTheme().GetGradient(0.0f, 0);
}

} // namespace Game::Collectibles
