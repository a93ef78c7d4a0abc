/*
 * Resolves the account's saved spark theme id against a list fixed at construction, so screens and
 * field can ask for a look by merge level. The choice itself lives in MetaState and is looked up
 * again on each read, so a newly loaded account needs no copying here. Activation and each new run
 * write that id first and then raise ActiveSparkThemeChanged, on which views can read the theme
 * again.
 */
#include "Game/Collectibles/SparkThemeController.h"

#include "EventBus.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Platform/Log/Log.h"

#include <algorithm>
#include <set>

namespace Game::Collectibles {

SparkThemeController* SparkThemeController::Instance = nullptr;

SparkThemeController::SparkThemeController(std::vector<SparkTheme> sparkThemes) {
    std::set<std::string> seen;
    for (SparkTheme& theme : sparkThemes) {
        // The first theme with an id wins: ids default, neon, neon keep the first two. The set
        // holds its own copy of the id, so moving the theme out below does not disturb it.
        if (!seen.insert(theme.Id).second) {
            Platform::Log::Error("Two spark themes share the id " + theme.Id + "; the later one is left out");
            continue;
        }
        _sparkThemes.push_back(std::move(theme));
    }
    // CurrentSparkTheme dereferences the default lookup unchecked, so the list must contain that
    // id even when constructed empty.
    if (GetSparkTheme(SparkTheme::DefaultId) == nullptr) {
        _sparkThemes.insert(_sparkThemes.begin(), SparkTheme::BuiltInDefault());
    }
}

// The run callback captures this, so it must be removed before the object goes.
SparkThemeController::~SparkThemeController() {
    if (_following) {
        Run::Unfollow(this);
    }
}

void SparkThemeController::FollowRun() {
    if (_following) {
        return;
    }
    _following = true;
    // Every view took the style when it was made, maybe before the save was read: a run that comes in tells them
    // the style it names.
    Run::Follow(this, [this] {
        RepairSavedChoice();
        EventBus::ActiveSparkThemeChanged();
    });
    RepairSavedChoice();
}

// The pointer refers into the controller's own list, which does not change after construction, so
// it stays valid as long as the controller does.
const SparkTheme* SparkThemeController::GetSparkTheme(std::string_view id) const {
    const auto found = std::find_if(_sparkThemes.begin(), _sparkThemes.end(),
                                    [id](const SparkTheme& theme) { return theme.Id == id; });
    return found != _sparkThemes.end() ? &*found : nullptr;
}

const SparkTheme& SparkThemeController::CurrentSparkTheme() const {
    const auto& meta = Persistence::MetaState::Instance;
    if (meta != nullptr && !meta->ActiveSparkTheme.empty()) {
        if (const SparkTheme* theme = GetSparkTheme(meta->ActiveSparkTheme)) {
            return *theme;
        }
    }
    return *GetSparkTheme(SparkTheme::DefaultId);
}

std::optional<std::string> SparkThemeController::GetUITemplate(int level) const {
    const SparkTheme& theme = CurrentSparkTheme();
    if (level < 0 || static_cast<std::size_t>(level) >= theme.UITemplates.size()) {
        return std::nullopt;
    }
    return theme.UITemplates[static_cast<std::size_t>(level)];
}

std::optional<std::string> SparkThemeController::GetFieldSprite(int level) const {
    return CurrentSparkTheme().GetFieldSpriteForSparkLevel(level);
}

bool SparkThemeController::ActivateSparkTheme(std::string_view targetSparkThemeId) {
    const SparkTheme* theme = GetSparkTheme(targetSparkThemeId);
    const auto& meta = Persistence::MetaState::Instance;
    // Without an account there is nowhere to store the choice, so a known id is refused too.
    if (theme == nullptr || meta == nullptr) {
        Platform::Log::Warning("Unknown spark theme id, aborting. (" + std::string(targetSparkThemeId) + ")");
        return false;
    }
    meta->ActiveSparkTheme = theme->Id;
    Platform::Log::Info("Spark theme " + theme->Id + " active with " + std::to_string(theme->UITemplates.size()) +
                        " screen templates and " + std::to_string(theme->FieldSprites.size()) + " field sprites");
    EventBus::ActiveSparkThemeChanged();
    return true;
}

void SparkThemeController::RepairSavedChoice() {
    const auto& meta = Persistence::MetaState::Instance;
    if (meta == nullptr || meta->ActiveSparkTheme.empty() || GetSparkTheme(meta->ActiveSparkTheme) != nullptr) {
        return;
    }
    Platform::Log::Warning("Saved spark theme " + meta->ActiveSparkTheme + " is unknown; using default");
    // The erase compares against the saved id, so it has to come before that id is overwritten.
    std::erase(meta->UnlockedSparkThemes, meta->ActiveSparkTheme);
    meta->ActiveSparkTheme = std::string(SparkTheme::DefaultId);
}

} // namespace Game::Collectibles
