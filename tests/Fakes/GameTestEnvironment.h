#pragma once

#include "AppController.h"
#include "Fakes/FakeServices.h"
#include "Fakes/FakeUIController.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/ManualClock.h"

#include <string>
#include <type_traits>
#include <vector>

namespace Game {
class FieldController;
class GameState;
namespace Persistence {
class MetaState;
}
} // namespace Game
namespace Platform {
class Scene;
}

namespace Fakes {

// The app's root with recording fakes for the screens (a screenless UI controller), the game flow, the field and the
// boost grants, no upgrade or boost controller (the formulas read their neutral values unless a test installs one), no
// achievements; a new run and account playing, a manual clock and the log captured. Everything goes with it.
class GameTestEnvironment {
public:
    static constexpr int64_t Now = 1'700'000'000;

    GameTestEnvironment();
    ~GameTestEnvironment();
    GameTestEnvironment(const GameTestEnvironment&) = delete;
    GameTestEnvironment& operator=(const GameTestEnvironment&) = delete;

    Game::GameState& State();
    Game::Persistence::MetaState& Meta();

    // The real field in the scene, in place of the recording one.
    Game::FieldController& BuildField(Platform::Scene& scene,
                                      Platform::PhysicsWorld::Route route = Platform::PhysicsWorld::Route::Swept);

    // Puts a test's system into a slot for the rest of the test.
    template <class T> void Install(T*& slot, std::type_identity_t<T>* system) { Root.Use(slot, system); }

    bool Logged(std::string_view text) const;

    struct LogLine {
        Platform::Log::LogType Type;
        std::string Text;
    };

    Platform::ManualClock Clock;
    FakeUIController Ui;
    FakeFlow GameController;
    FakeField Field;
    FakeBoostGrants Boosts;
    std::vector<LogLine> Log;
    // Last: it goes first, while the fakes it installed still exist. Made inside a fixture that has a root of its
    // own (the screen fixtures), it fills its slots over that root's and gives them back when it goes.
    AppController Root;
};

} // namespace Fakes
