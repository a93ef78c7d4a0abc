#pragma once

#include "Game/LevelState.h"
#include "Game/Persistence/Progress.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Game {
class GameState;
class Reward;
} // namespace Game

namespace Game::Persistence {

class MetaState;

// The JSON form of the save root and of every record below it. A record is an object whose members are its saved
// fields in declaration order, then its written read-only properties; numbers keep their exact forms (5.0,
// "NaN", big integers in full) and maps keyed by an enumeration use the member names. The text is compact.
// Reading starts from the record's constructor values: members that are missing, null or of the wrong kind keep
// them, unknown members are ignored, and a map entry whose key names no enumeration member is skipped with a
// warning. Texts are written and read without an intermediate tree, so a save costs about what its text costs.
class ProgressJson {
public:
    ProgressJson() = delete;

    // The compact text of the local save file.
    static std::string Write(const Progress& progress);
    // Null, with the reason in error, when the text is not the JSON of a Progress that holds both a home game state
    // and an account state: such a file is as unreadable as a damaged one.
    static std::shared_ptr<Progress> Read(std::string_view text, std::string* error = nullptr);

    // The texts of single records (the cloud document's strings, and checks of one record's form).
    static std::string ToText(const GameState& gameState);
    static std::string ToText(const MetaState& metaState);
    static std::string ToText(const Model::EventGameStates::EventState& eventState);
    static std::string ToText(const Progress::EventStateList& eventStates);
    static std::string ToText(const Reward& reward);
    static std::string ToText(const LevelState& levelState);

    // Each gives null (nullopt) for a text that is not JSON or not an object (an array for the event list).
    static std::shared_ptr<GameState> ReadGameState(std::string_view text);
    static std::shared_ptr<MetaState> ReadMetaState(std::string_view text);
    static std::shared_ptr<Model::EventGameStates::EventState> ReadEventState(std::string_view text);
    static std::optional<Progress::EventStateList> ReadEventStates(std::string_view text);
    static std::shared_ptr<Reward> ReadReward(std::string_view text);
    static std::optional<LevelState> ReadLevelState(std::string_view text);
};

} // namespace Game::Persistence
