#pragma once

#include "Game/ActiveBoost.h"
#include "Game/BoostItem.h"
#include "Game/LevelState.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {
class GameState;
class Reward;
} // namespace Game

namespace Game::Persistence {

class MetaState;

// The whole game as one record, as the earliest versions kept it: in the plain-JSON file "savegame.json" and in the
// data of the legacy cloud record. It has a ladder of its own up to version 29 and splits into the current run and
// account states.
struct LegacyGameState {
    // The version its own ladder raises a record to.
    static constexpr int LadderEndVersion = 29;

    std::string UserId;
    int NumAscensions = 0;
    double Money = 0.0;
    int Premium = 0;
    double UncollectedMoney = 0.0;
    int CurrentLevel = 0;
    int MaxLevelReached = 0;
    std::vector<int> RewardedChapters;
    LevelState CurrentLevelState;
    std::vector<int> BallUpgrades;
    // Level-0 sparks, and one merge level per merged spark.
    int Balls = 0;
    std::optional<std::vector<int>> MergeBalls;
    std::vector<int> UnlockedMergeLevels;
    int CurrentSafeLevel = 0;
    int64_t PlayerActions = 0;
    int64_t PlayerActionsPayedOut = 0;
    int PlayerActionsBonus = 0;
    // Run upgrades and enhancements in one map.
    std::optional<std::map<std::string, int>> Upgrades;
    std::vector<ActiveBoost> ActiveBoosts;
    std::vector<BoostItem> BoostItems;
    int32_t MainSeed = 0;
    int32_t SeedAddAscension = 0;
    int64_t StartTimestamp = 0;
    int64_t LastActiveTimestamp = 0;
    double TotalDamageDealt = 0.0;
    int64_t CollectedSoulballs = 0;
    int64_t LastRandomFind = 0;
    int64_t LastGhostSpark = -1;
    int64_t LastRandomAdOffer = -1;
    int FTUESteps = 0;
    int SavegameVersion = 0;
    int LastGiftObstacleLevel = 0;
    bool IsAutoMerge = false;
    std::vector<std::string> UnlockedLevelThemes;
    std::vector<std::string> ActiveLevelThemes;
    std::string CurrentLevelThemeModel;
    int LevelThemeChangedLevel = 0;
    std::vector<std::shared_ptr<Reward>> UncollectedRewards;
    int64_t LastServerTimestampDiff = 0;

    // The record of a JSON text (a leading byte-order mark is skipped); none, with the reason, when the text is not
    // a JSON object.
    static std::optional<LegacyGameState> FromJson(std::string_view text, std::string* error = nullptr);

    // Its own ladder up to version 29: gifts, theme lists and repairs, without popups. A record above 28 stays.
    static void Migrate(LegacyGameState* gs);

    std::shared_ptr<MetaState> ToMetaState() const;
    std::shared_ptr<GameState> ToGameState() const;
};

// The legacy cloud pair: the player record and the progress record that holds the legacy game state's JSON.
struct LegacyPlayer {
    std::string CloudUserId;
    std::string LegacyUserId;
    int64_t StartTimestamp = 0;
    // The store's server time of the record; none while pending.
    std::optional<int64_t> StartServerTimestamp;
    std::string ClientVersion;
    int64_t LastSessionStartTimestamp = 0;
    std::string Platform;
    std::string PlatformVersion;

    static std::optional<LegacyPlayer> FromJson(std::string_view text);
    std::string ToString() const;
};

struct LegacyGameProgress {
    enum class GameProgressType : int { Default = 0 };

    GameProgressType Type = GameProgressType::Default;
    std::string CloudUserId;
    std::string LegacyUserId;
    std::optional<int64_t> LastSyncTimestamp;
    int64_t LastClientSyncTimestamp = 0;
    // The JSON text of a LegacyGameState.
    std::string Data;

    static std::optional<LegacyGameProgress> FromJson(std::string_view text);
    std::string ToString() const;
};

} // namespace Game::Persistence
