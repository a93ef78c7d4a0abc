/*
 * Keeps the reported achievement levels in an optional map, which both writing methods create on
 * demand, while GetLevel reads a missing map as level 0.
 */
#include "Game/Persistence/AchievementProgress.h"

namespace Game::Persistence {

void AchievementProgress::EnsureTypes(std::span<const std::string_view> achievementTypes) {
    if (!Levels) {
        Levels.emplace();
    }
    for (const std::string_view type : achievementTypes) {
        // try_emplace leaves an existing entry untouched, so calling this again resets no level.
        Levels->try_emplace(std::string(type), 0);
    }
}

int AchievementProgress::GetLevel(std::string_view achievementType) const {
    if (!Levels) {
        return 0;
    }
    const auto found = Levels->find(std::string(achievementType));
    return found != Levels->end() ? found->second : 0;
}

void AchievementProgress::SetLevelReported(std::string_view achievementType, int level) {
    if (!Levels) {
        Levels.emplace();
    }
    (*Levels)[std::string(achievementType)] = level;
}

} // namespace Game::Persistence
