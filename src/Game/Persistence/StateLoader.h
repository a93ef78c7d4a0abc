#pragma once

#include "Game/Persistence/Progress.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Game {
class GameState;
}

namespace Game::Persistence {

class MetaState;

// Once per start it brings the state into memory: the newest readable save, or a new game; it drops live events
// this build does not know, raises the save to the current version, begins the run with the running game state
// chosen, and starts what depends on the loaded state.
class StateLoader {
public:
    static constexpr std::string_view DefaultGameStateId = "default";

    StateLoader() = delete;

    // The current save root's home game and account state (the save root is the run's, see Game::Run).
    static std::shared_ptr<Game::GameState> DefaultGameState();
    static std::shared_ptr<Persistence::MetaState> MetaState();
    // The root's event states; an empty list while no root is loaded.
    static Progress::EventStateList& EventStates();

    // Loads or creates the state; lastGameStateId names the game state that ran last ("default" or an event
    // state's id). When the save files exist but neither can be read, they are renamed aside (never deleted), the
    // error popup is queued and a new game starts, so that play, saving and a cloud restore go on. Throws
    // std::runtime_error, leaving every file untouched, when the save cipher setting is unusable.
    static void LoadOrInitialize(std::string_view lastGameStateId);
    // The one-time conversion of the single-record save of the earliest versions, when it is all there is: its
    // own ladder, the current one, a save, and the legacy file copied to "backup_savegame.json" (once) and deleted.
    // A legacy file that cannot be read or converted stays for a later build.
    static void MigrateFromMonolithGameState();
    // Why the last LoadOrInitialize brought no state into memory; empty once one was loaded or created.
    static const std::string& StartFailure();

    // Whether this build knows the live-event configuration with this id; an event state of an unknown one is
    // removed at loading. The four built-in configurations until the live-event controller installs its own test.
    static std::function<bool(std::string_view configId)> IsKnownEventConfig;

    static void ResetForTests();
};

} // namespace Game::Persistence
