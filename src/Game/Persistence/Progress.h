#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {
class GameState;
}
namespace Model::EventGameStates {
class EventState;
}

namespace Game::Persistence {

class MetaState;
struct LegacyGameState;
struct LegacyPlayer;
struct LegacyGameProgress;

// The root of everything the game keeps: a small header, the home game, the account state and every live
// event's state. The same record goes to the local save file and, as three JSON strings, to the cloud document.
class Progress {
public:
    using EventStateList = std::vector<std::shared_ptr<Model::EventGameStates::EventState>>;

    static constexpr std::string_view PlatformName = "Android";

    // Id of the signed-in cloud account; null until cloud save connects.
    std::optional<std::string> CloudUserId;
    // Random id of the player's game, taken from the home game state.
    std::optional<std::string> LegacyUserId;
    // Unix seconds when this save was first created; seeds the random reward values.
    int64_t StartTimestamp = 0;
    int SavegameVersion = 0;
    // Version of the app that last created or loaded the save.
    std::optional<std::string> ClientVersion;
    int64_t LastSessionStartTimestamp = 0;
    // Unix seconds of the last fill (every save and upload).
    int64_t LastClientSyncTimestamp = 0;
    std::optional<std::string> Platform;
    // The cloud copy only, never in the local file: the server's time of its last write, in milliseconds since 1970;
    // none for a copy not written yet (the marker of a write whose time the server fills in).
    std::optional<int64_t> LastSyncTimestamp;
    // The three states as JSON texts, for the cloud document only; never in the local file.
    std::optional<std::string> SerializedDefaultGameState;
    std::optional<std::string> SerializedMetaState;
    std::optional<std::string> SerializedEventStates;
    std::shared_ptr<Game::GameState> DefaultGameState;
    std::shared_ptr<Persistence::MetaState> MetaState;
    EventStateList EventStates;
    // Local file only, after every other member: one more than the count of the save written before it, so the
    // newer of the two save files is known whatever their file times say. Readers that do not know it skip it;
    // files of those readers lack it.
    std::optional<int64_t> SaveCount;

    // A new save for a first start, stamped with TimeController::GetTimestamp().
    static std::shared_ptr<Progress> GetInitialProgress();

    // Prepares the root for writing: the very objects given become its members (no copies).
    void Fill(std::shared_ptr<Game::GameState> gameState, std::shared_ptr<Persistence::MetaState> metaState,
              EventStateList eventStates, int64_t now);

    // Raises the content to the current version and stamps it: the migration ladder runs on the home game state,
    // then on every event's game state, with the account state. It works on a copy of the three states, held
    // against what the game can reach (SaveValueCheck) afterwards, and swaps the copy in only when all of it came
    // through; then it queues the ladder's popups. Otherwise false, with the reason in error, and the root is left
    // exactly as it was. A save of the current version or a newer one is only stamped.
    bool Migrate(std::string* error = nullptr);
    // True when the stored version is older than this build's and needs the migration ladder.
    bool NeedsMigrationLadder() const;

    // A root for the single-record save of the earliest versions, after its own ladder, and for the legacy cloud
    // pair (without that ladder); the current ladder then starts at their stored version.
    static std::shared_ptr<Progress> FromLegacyGameState(const LegacyGameState& legacy);
    static std::shared_ptr<Progress> FromLegacyCloud(const LegacyPlayer& player, const LegacyGameProgress& gameProgress,
                                                     std::string* error = nullptr);

    // Fills the three serialized-state strings for an upload.
    void SerializeStates();
    // Replaces the three states from their strings; false (states untouched) when a string is missing, is not
    // the JSON of its record or holds a value outside what the game can reach, so a broken download never replaces
    // a good state. Amounts out of range are put back in range.
    bool DeserializeStates(std::string* error = nullptr);
};

} // namespace Game::Persistence
