#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Game::Persistence {

// The level last reported to the platform per achievement, keyed by the achievement's member name.
// Null in a new record; the achievements service fills it when it starts.
struct AchievementProgress {
    std::optional<std::map<std::string, int>> Levels;

    // Creates Levels when null and adds level 0 for every given achievement not in it yet; existing levels stay.
    void EnsureTypes(std::span<const std::string_view> achievementTypes);
    // The stored level; 0 for an achievement not stored (a record restored without its levels must not fail).
    int GetLevel(std::string_view achievementType) const;
    void SetLevelReported(std::string_view achievementType, int level);
};

} // namespace Game::Persistence
