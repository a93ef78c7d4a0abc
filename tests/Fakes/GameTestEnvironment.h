#pragma once

#include "EventBus.h"
#include "Fakes/FakeServices.h"
#include "Fakes/FakeUIController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Time.h"
#include "Service/Achievements/AchievementsController.h"
#include "Service/TimeController.h"

#include <string>
#include <vector>

namespace Fakes {

// A new run and account as the running instances, a manual clock, recording fakes in every seam, and the
// log captured; everything is put back on destruction.
class GameTestEnvironment {
public:
    static constexpr int64_t Now = 1'700'000'000;

    GameTestEnvironment() : Clock(Now) {
        Platform::Time::SetClock(&Clock);
        Service::TimeController::ResetForTests();
        Platform::Log::SetSinkForTests([this](Platform::Log::LogType type, std::string_view line) {
            Log.push_back({type, std::string(line)});
        });
        _savedUi = UI::UIController::Instance;
        _savedGameController = Game::GameController::Instance;
        _savedAchievements = Service::Achievements::AchievementsController::Instance;
        _savedOffline = Game::OfflineController::Instance;
        UI::UIController::Instance = &Ui;
        Game::GameController::Instance = &GameController;
        Game::FieldController::Instance = &Field;
        Game::BoostGrants::Instance = &Boosts;
        Service::Achievements::AchievementsController::Instance = nullptr;
        Game::Persistence::MetaState::Instance = Game::Persistence::MetaState::GetInitialMetaState(Now);
        Game::GameState::Instance = Game::GameState::GetInitialGameState();
    }

    ~GameTestEnvironment() {
        Game::GameState::Instance.reset();
        Game::Persistence::MetaState::Instance.reset();
        UI::UIController::Instance = _savedUi;
        Game::GameController::Instance = _savedGameController;
        Game::FieldController::Instance = nullptr;
        Game::BoostGrants::Instance = nullptr;
        Game::OfflineController::Instance = _savedOffline;
        Service::CloudFunctions::Instance = nullptr;
        Service::Achievements::AchievementsController::Instance = _savedAchievements;
        Service::TimeController::ResetForTests();
        Platform::Log::SetSinkForTests(nullptr);
        Platform::Time::SetClock(nullptr);
    }

    GameTestEnvironment(const GameTestEnvironment&) = delete;
    GameTestEnvironment& operator=(const GameTestEnvironment&) = delete;

    Game::GameState& State() { return *Game::GameState::Instance; }
    Game::Persistence::MetaState& Meta() { return *Game::Persistence::MetaState::Instance; }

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
    FakeGameController GameController;
    FakeFieldController Field;
    FakeBoostGrants Boosts;
    std::vector<LogLine> Log;

private:
    UI::UIController* _savedUi = nullptr;
    Game::GameController* _savedGameController = nullptr;
    Service::Achievements::AchievementsController* _savedAchievements = nullptr;
    Game::OfflineController* _savedOffline = nullptr;
};

} // namespace Fakes
