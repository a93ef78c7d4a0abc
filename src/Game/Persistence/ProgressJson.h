#pragma once

#include "Game/Persistence/Progress.h"
#include "Platform/Json/JsonValue.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Game {
class GameState;
class LevelState;
class Reward;
class UpgradeLevels;
} // namespace Game
namespace Game::Skills {
class Skills;
class SkillCollection;
} // namespace Game::Skills
namespace Game::Persistence::Statistics {
class GameStatistics;
class MetaStatistics;
struct EventStatistics;
} // namespace Game::Persistence::Statistics
namespace Game::Persistence {
struct AchievementProgress;
struct BoostItemSaleNotificationStatus;
struct DailyPerks;
} // namespace Game::Persistence

namespace Game::Persistence {

// The JSON form of the save root and of every record below it. A record is an object whose members are its saved
// fields in declaration order, then its written read-only properties; numbers keep their exact forms (5.0,
// "NaN", big integers in full) and maps keyed by an enumeration use the member names. Reading starts from the
// record's constructor values: members that are missing, null or of the wrong kind keep them, unknown members are
// ignored, and a map entry whose key names no enumeration member is skipped with a warning.
class ProgressJson {
public:
    ProgressJson() = delete;

    // The compact text of the local save file.
    static std::string Write(const Progress& progress);
    // Null, with the reason in error, when the text is not the JSON of a Progress that holds both a home game state
    // and an account state: such a file is as unreadable as a damaged one.
    static std::shared_ptr<Progress> Read(std::string_view text, std::string* error = nullptr);

    static Platform::JsonValue ToJson(const Progress& progress);
    static Platform::JsonValue ToJson(const GameState& gameState);
    static Platform::JsonValue ToJson(const MetaState& metaState);
    static Platform::JsonValue ToJson(const Model::EventGameStates::EventState& eventState);
    static Platform::JsonValue ToJson(const Progress::EventStateList& eventStates);
    static Platform::JsonValue ToJson(const Reward& reward);
    static Platform::JsonValue ToJson(const LevelState& levelState);
    static Platform::JsonValue ToJson(const UpgradeLevels& upgradeLevels);
    static Platform::JsonValue ToJson(const Skills::Skills& skills);
    static Platform::JsonValue ToJson(const Skills::SkillCollection& skillCollection);
    static Platform::JsonValue ToJson(const Statistics::GameStatistics& statistics);
    static Platform::JsonValue ToJson(const Statistics::MetaStatistics& statistics);
    static Platform::JsonValue ToJson(const Statistics::EventStatistics& statistics);
    static Platform::JsonValue ToJson(const AchievementProgress& achievements);
    static Platform::JsonValue ToJson(const BoostItemSaleNotificationStatus& status);
    static Platform::JsonValue ToJson(const DailyPerks& dailyPerks);

    // Each gives null for a JSON null or anything that is not an object.
    static std::shared_ptr<Progress> ReadProgress(const Platform::JsonValue& json);
    static std::shared_ptr<GameState> ReadGameState(const Platform::JsonValue& json);
    static std::shared_ptr<MetaState> ReadMetaState(const Platform::JsonValue& json);
    static std::shared_ptr<Model::EventGameStates::EventState> ReadEventState(const Platform::JsonValue& json);
    static std::shared_ptr<Reward> ReadReward(const Platform::JsonValue& json);
    static std::shared_ptr<Statistics::GameStatistics> ReadGameStatistics(const Platform::JsonValue& json);
    static std::shared_ptr<Statistics::MetaStatistics> ReadMetaStatistics(const Platform::JsonValue& json);
    static std::shared_ptr<Statistics::EventStatistics> ReadEventStatistics(const Platform::JsonValue& json);
    static std::shared_ptr<AchievementProgress> ReadAchievementProgress(const Platform::JsonValue& json);
    static std::shared_ptr<BoostItemSaleNotificationStatus>
    ReadBoostItemSaleNotificationStatus(const Platform::JsonValue& json);
    static std::shared_ptr<DailyPerks> ReadDailyPerks(const Platform::JsonValue& json);
    // Nullopt when the value is not an array; null elements stay null entries.
    static std::optional<Progress::EventStateList> ReadEventStates(const Platform::JsonValue& json);
    // These records are never null in their owners: they fill the target and leave what the JSON lacks.
    static void Read(const Platform::JsonValue& json, LevelState& levelState);
    static void Read(const Platform::JsonValue& json, Skills::Skills& skills);
    static void Read(const Platform::JsonValue& json, Skills::SkillCollection& skillCollection);
    // As the record's one constructor makes it: a list holding level 0, replaced by "pu" when present.
    static UpgradeLevels ReadUpgradeLevels(const Platform::JsonValue& json);
};

} // namespace Game::Persistence
