/*
 * Keeps the trail themes by unique id and resolves the account's saved id to one of them. The
 * constructor fixes the list and guarantees a default, CurrentTrailTheme falls back to it, and
 * ActivateTrailTheme writes a new choice to the account. Once FollowRun has been called, a saved
 * id without a theme is repaired at once and again on each run callback.
 */
#include "Game/Collectibles/TrailThemeController.h"

#include "EventBus.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Platform/Log/Log.h"

#include <algorithm>

namespace Game::Collectibles {

TrailThemeController* TrailThemeController::Instance = nullptr;

TrailThemeController::TrailThemeController(std::vector<TrailTheme> trailThemes) {
    // A later theme of one id replaces the earlier, in the earlier one's place.
    for (TrailTheme& theme : trailThemes) {
        // Ids a, b, a leave two themes: the second a at index 0, then b.
        const auto found = std::find_if(_trailThemes.begin(), _trailThemes.end(),
                                        [&theme](const TrailTheme& each) { return each.Id == theme.Id; });
        if (found != _trailThemes.end()) {
            *found = std::move(theme);
        } else {
            _trailThemes.push_back(std::move(theme));
        }
    }
    // CurrentTrailTheme dereferences the default unchecked and depends on this.
    if (GetTrailTheme(TrailTheme::DefaultId) == nullptr) {
        _trailThemes.insert(_trailThemes.begin(), TrailTheme::BuiltInDefault());
    }
}

TrailThemeController::~TrailThemeController() {
    // The callback given to Run captures this, so it has to go before the object does.
    if (_following) {
        Run::Unfollow(this);
    }
}

void TrailThemeController::FollowRun() {
    if (_following) {
        return;
    }
    _following = true;
    Run::Follow(this, [this] { RepairSavedChoice(); });
    RepairSavedChoice();
}

const TrailTheme* TrailThemeController::GetTrailTheme(std::string_view id) const {
    const auto found = std::find_if(_trailThemes.begin(), _trailThemes.end(),
                                    [id](const TrailTheme& theme) { return theme.Id == id; });
    // Points into the list, which is fixed after construction; the pointer is good for the
    // controller's lifetime.
    return found != _trailThemes.end() ? &*found : nullptr;
}

const TrailTheme& TrailThemeController::CurrentTrailTheme() const {
    const auto& meta = Persistence::MetaState::Instance;
    // No account, an empty id and an unknown id all fall through to the default, and the account
    // isn't changed by asking.
    if (meta != nullptr && !meta->ActiveTrailTheme.empty()) {
        if (const TrailTheme* theme = GetTrailTheme(meta->ActiveTrailTheme)) {
            return *theme;
        }
    }
    return *GetTrailTheme(TrailTheme::DefaultId);
}

bool TrailThemeController::ActivateTrailTheme(std::string_view id) {
    const TrailTheme* theme = GetTrailTheme(id);
    const auto& meta = Persistence::MetaState::Instance;
    if (theme == nullptr || meta == nullptr) {
        Platform::Log::Warning("Unknown TrailTheme with id=" + std::string(id) + ", cannot activate");
        return false;
    }
    // Saved first, so that listeners of the event read the new theme.
    meta->ActiveTrailTheme = theme->Id;
    EventBus::ActiveTrailThemeChanged();
    return true;
}

void TrailThemeController::RepairSavedChoice() {
    const auto& meta = Persistence::MetaState::Instance;
    if (meta == nullptr || meta->ActiveTrailTheme.empty() || GetTrailTheme(meta->ActiveTrailTheme) != nullptr) {
        return;
    }
    Platform::Log::Warning("Saved trail theme " + meta->ActiveTrailTheme + " is unknown; using default");
    // The old id is needed for the removal, so this precedes the reset to the default. No change
    // event is raised for a repair.
    std::erase(meta->UnlockedTrailThemes, meta->ActiveTrailTheme);
    meta->ActiveTrailTheme = std::string(TrailTheme::DefaultId);
}

} // namespace Game::Collectibles
