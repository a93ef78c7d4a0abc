#pragma once

#include "Game/ActiveBoost.h"
#include "Game/Comforts/ComfortLevelUpMode.h"
#include "Game/Comforts/ComfortSkillPickMode.h"
#include "Game/LevelState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Reward.h"
#include "Game/Skills/Skills.h"
#include "Game/UpgradeLevels.h"
#include "Game/UpgradeType.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Model::LevelGeneration {
class LevelModel;
}
namespace Model::EventGameStates {
class EventState;
}

namespace Game {

class BallModel;

// One saved run: the home game (no EventId) or the game of one live event. Holds money, level and
// obstacle state, sparks and level-ups per merge level, upgrades, boosts, skills, seeds and statistics;
// every operation announces its change on the EventBus in a fixed order.
class GameState {
public:
    static constexpr int NumMergeLevels = 6;
    static constexpr int NumBallUpgradeSlots = 16;
    // CurrentLevel inside Ascend until the field starts level 1.
    static constexpr int AscendingLevel = std::numeric_limits<int>::min();

    // The running game state; replaced whole by loading, live-event switches and cloud restores.
    static std::shared_ptr<GameState> Instance;

    std::string LegacyUserId;
    int NumAscensions = 0;
    double Money = 0.0;
    double UncollectedMoney = 0.0;
    int CurrentLevel = 0;
    int MaxLevelReached = 0;
    LevelState CurrentLevelState;
    // Level-ups bought per merge level; 16 entries, 0 to 5 used.
    std::vector<int> BallUpgrades;
    Skills::Skills Skills;
    // Legacy spark count of old saves, cleared by the migration.
    int Balls = 0;
    std::optional<std::vector<int>> MergeBalls;
    // Sparks on the field per merge level 0 to 5.
    std::vector<int> CurrentBalls;
    // Unlocked merge levels in unlock order; always holds 0, never a level twice.
    std::vector<int> UnlockedMergeLevels;
    std::optional<std::map<std::string, int>> Upgrades;
    std::map<UpgradeType, UpgradeLevels> UpgradesV2;
    std::vector<ActiveBoost> ActiveBoosts;
    // Base seed of level layouts (layout seed = MainSeed + SeedAddAscension + level, wrapping).
    int32_t MainSeed = 0;
    // The level reached before the last ascension.
    int32_t SeedAddAscension = 0;
    int64_t StartTimestamp = 0;
    int64_t LastActiveTimestamp = 0;
    // Damage of this run that counts for soul sparks.
    double TotalDamageDealt = 0.0;
    double CollectedSoulballs = 0.0;
    double SoulballsBonus = 0.0;
    int64_t LastRandomFind = 0;
    int64_t LastGhostSpark = -1;
    int64_t LastRandomAdOffer = -1;
    int64_t LastCalculatedOfflineDurationSeconds = -1;
    // Bit set of tutorial steps done.
    int FTUESteps = 0;
    int LastGiftObstacleLevel = 0;
    bool IsAutoMerge = false;
    std::string CurrentLevelThemeModel;
    int LevelThemeChangedLevel = 0;
    // Rewards granted but not applied yet; a gift inserts at the front.
    std::vector<std::shared_ptr<Reward>> UncollectedRewards;
    bool HasUnlockedSkills = false;
    std::shared_ptr<Persistence::Statistics::GameStatistics> GameStatistics;
    Comforts::ComfortLevelUpMode ComfortLevelUpMode = Comforts::ComfortLevelUpMode::Default;
    Comforts::ComfortSkillPickMode ComfortSkillPickMode = Comforts::ComfortSkillPickMode::Default;
    // Id of the live event this state belongs to; none for the home game.
    std::optional<std::string> EventId;

    // A new run stamped with TimeController::GetTimestamp().
    static std::shared_ptr<GameState> GetInitialGameState();

    bool IsEvent() const { return EventId.has_value(); }
    // The live event's saved state; null without an events controller or such an event.
    Model::EventGameStates::EventState* EventState() const;
    // Soul sparks this run would bank.
    double Soulballs() const;
    // Progress from the last full soul-spark step to the next, for the reset view.
    float SoulBallProgress() const;
    // All sparks counted in merge-level-0 units.
    int SummedUpBallAmount();

    // One hit of a spark of ballMergeLevel on site siteIndex; the damage is already capped by the obstacle.
    void Damage(int siteIndex, double damage, int ballMergeLevel);
    void Collect(bool isAutoCollect);
    void SetLevel(int currentLevel, const Model::LevelGeneration::LevelModel& levelModel, bool overrideGeneration);
    void Merge(int mergeToLevel, bool isPurchase);
    void LevelUpBall(const BallModel& ballModel, int amount);
    // The prestige reset; the field starts level 1 of the next run inside the call.
    void Ascend();
    void PreSave(bool dontSetLastActiveTimestamp, int64_t now);

    int GetBallUpgradeLevel(int mergeLevel) const;
    int GetBallCountWithMergeLevel(int mergeLevel) const;
    bool IsMergeLevelUnlocked(int mergeLevel) const;
    int GetHighestBallMergeLevel();
    void ResetHighestBallMergeLevel() { _highestUnlockedLevel = -1; }

private:
    // Credits money at once or to the uncollected total; clamped so no total leaves [0, 1e308].
    void CreditIncome(double income, bool autoCollect);

    int _highestUnlockedLevel = -1;
};

} // namespace Game
