#pragma once

#include "AppController.h"
#include "EventBus.h"
#include "Fakes/FakeServices.h"
#include "Fakes/FakeUIController.h"
#include "Game/BoostController.h"
#include "Game/FieldController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Game/UpgradeController.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Time.h"
#include "Service/Achievements/AchievementsController.h"

#include <string>
#include <type_traits>
#include <vector>

namespace Fakes {

// The app's root with recording fakes for the screens (a screenless UI controller), the game flow, the field and the
// boost grants, no upgrade or boost controller (the formulas read their neutral values unless a test installs one), no
// achievements; a new run and account playing, a manual clock and the log captured. Everything goes with it.
class GameTestEnvironment {
public:
    static constexpr int64_t Now = 1'700'000'000;

    GameTestEnvironment() : Clock(Now) {
        Platform::Time::SetClock(&Clock);
        Platform::Log::SetSinkForTests([this](Platform::Log::LogType type, std::string_view line) {
            Log.push_back({type, std::string(line)});
        });
        Root.Use<UI::UIController>(UI::UIController::Instance, &Ui);
        Root.Use<Game::PresentationPort>(Game::PresentationPort::Instance, &Ui);
        Root.Use<Game::FlowPort>(Game::FlowPort::Instance, &GameController);
        Root.Use<Game::FieldPort>(Game::FieldPort::Instance, &Field);
        Root.Use<Game::BoostGrants>(Game::BoostGrants::Instance, &Boosts);
        Root.Use<Game::UpgradeController>(Game::UpgradeController::Instance, nullptr);
        Root.Use<Game::BoostController>(Game::BoostController::Instance, nullptr);
        Root.Use<Service::Achievements::AchievementsController>(Service::Achievements::AchievementsController::Instance,
                                                                nullptr);
        Root.InstallSystems();
        Game::Run::Play(Game::GameState::GetInitialGameState(), Game::Persistence::MetaState::GetInitialMetaState(Now));
    }

    ~GameTestEnvironment() {
        Platform::Log::SetSinkForTests(nullptr);
        Platform::Time::SetClock(nullptr);
    }

    GameTestEnvironment(const GameTestEnvironment&) = delete;
    GameTestEnvironment& operator=(const GameTestEnvironment&) = delete;

    Game::GameState& State() { return *Game::GameState::Instance; }
    Game::Persistence::MetaState& Meta() { return *Game::Persistence::MetaState::Instance; }

    // The real field in the scene, in place of the recording one.
    Game::FieldController& BuildField(Platform::Scene& scene) {
        Game::FieldController& field = Root.BuildField(scene);
        Install<Game::FieldPort>(Game::FieldPort::Instance, &field);
        return field;
    }

    // Puts a test's system into a slot for the rest of the test.
    template <class T> void Install(T*& slot, std::type_identity_t<T>* system) { Root.Use(slot, system); }

    bool Logged(std::string_view text) const {
        for (const auto& [type, line] : Log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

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
