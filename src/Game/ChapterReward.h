#pragma once

#include "Game/RewardModel.h"

#include <optional>
#include <string>
#include <string_view>

namespace Game {

class GameState;
namespace Persistence {
class MetaState;
}

// One chapter of the home game: the hundred levels up to its unlock level and what reaching it pays, a reward shown
// from the start and, for most chapters, a second one revealed once the first is collected.
struct ChapterReward {
    // Levels per chapter.
    static constexpr int LevelsPerChapter = 100;

    // 1 to 20.
    int Chapter = 0;
    RewardModel VisibleRewardModel;
    std::optional<RewardModel> HiddenRewardModel;

    int UnlockLevel() const { return Chapter * LevelsPerChapter; }
    // The account holds the chapter among its collected ones; false without an account.
    bool IsRewarded(const Persistence::MetaState* metaState) const;
    // The run's highest level reached the unlock level; false without a run.
    bool IsUnlocked(const GameState* gameState) const;
    // Shown one chapter ahead: the run's highest level reached the chapter's first level; false without a run.
    bool IsVisible(const GameState* gameState) const;

    // The texts of a lasting bonus named by key; the value fills the description of the timed and price bonuses.
    static std::string GetTitle(std::string_view key, double value);
    static std::string GetDescription(std::string_view key, double value);
    // The icon of a lasting bonus; none for another key.
    static std::optional<std::string> GetSpriteName(std::string_view key);
};

} // namespace Game
