/*
 * Holds the account state that the running game shares, builds the one a new player starts with,
 * and keeps the rules for switching level themes on and off. The two list changes report whether
 * they changed anything.
 */
#include "Game/Persistence/MetaState.h"

#include "EventBus.h"

#include <algorithm>

namespace Game::Persistence {

std::shared_ptr<MetaState> MetaState::Instance;

// The count is raised before the event, so listeners already read the new number.
void MetaState::CountPlayerAction() {
    PlayerActions += 1;
    EventBus::PlayerActionsChanged();
}

// The nested objects are created here because the members are null by default. The time difference
// starts as NotMeasured, whereas the member's default of 0 would claim a known difference of zero.
std::shared_ptr<MetaState> MetaState::GetInitialMetaState(int64_t nowTimestamp) {
    auto state = std::make_shared<MetaState>();
    state->HasPurchasedStarterBundle = false;
    state->PlayerActions = 0;
    state->PlayerActionsPayedOut = 0;
    state->Premium = 10;
    state->CurrentSafeLevel = 1;
    state->CurrentAdsFreeBoostsLevel = 1;
    state->PlayerActionsBonus = 0;
    state->LastServerTimestampDiff = NotMeasured;
    state->UnlockedLevelThemes = {"default"};
    state->ActiveLevelThemes = {"default"};
    state->UnlockedSparkThemes = {"default"};
    state->ActiveSparkTheme = "default";
    state->UnlockedTrailThemes = {"default"};
    state->ActiveTrailTheme = "default";
    state->BoostItemSaleNotificationStatus = std::make_shared<Persistence::BoostItemSaleNotificationStatus>();
    state->DailyPerks = std::make_shared<Persistence::DailyPerks>();
    state->SkillCollection = std::make_shared<Skills::SkillCollection>(Skills::SkillCollection::FillStart());
    state->NumPurchases = 0;
    state->NumAdsWatched = 0;
    state->MetaStatistics = std::make_shared<Statistics::MetaStatistics>(nowTimestamp);
    state->Achievements = std::make_shared<AchievementProgress>();
    return state;
}

// A theme that is active but not unlocked does not count.
bool MetaState::IsLevelThemeModelActive(std::string_view levelThemeModelId) const {
    const auto contains = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), levelThemeModelId) != list.end();
    };
    return contains(UnlockedLevelThemes) && contains(ActiveLevelThemes);
}

// Does not check that the theme is unlocked; IsLevelThemeModelActive does so when asked.
bool MetaState::ActivateLevelThemeModel(std::string_view levelThemeModelId) {
    if (std::find(ActiveLevelThemes.begin(), ActiveLevelThemes.end(), levelThemeModelId) != ActiveLevelThemes.end()) {
        return false;
    }
    ActiveLevelThemes.emplace_back(levelThemeModelId);
    return true;
}

// The size is checked first, so with one theme left the answer is false even for an id that is not
// in the list. A successful removal therefore leaves at least one theme active.
bool MetaState::DeactivateLevelThemeModel(std::string_view levelThemeModelId) {
    if (ActiveLevelThemes.size() == 1) {
        return false;
    }
    const auto found = std::find(ActiveLevelThemes.begin(), ActiveLevelThemes.end(), levelThemeModelId);
    if (found == ActiveLevelThemes.end()) {
        return false;
    }
    ActiveLevelThemes.erase(found);
    return true;
}

} // namespace Game::Persistence
