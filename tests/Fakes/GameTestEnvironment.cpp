/*
 * Sets up a playable game for a test without screens. The constructor swaps in the manual clock
 * and a capturing log sink, fills the root's slots with the recording fakes or null, installs the
 * systems and starts a run from the initial states. State and Meta then read the global instances,
 * and BuildField swaps the recording field for a real one. Clock and log sink are process-wide, so
 * the destructor takes both back.
 */
#include "Fakes/GameTestEnvironment.h"

#include "Game/BoostController.h"
#include "Game/FieldController.h"
#include "Game/FieldPort.h"
#include "Game/FlowPort.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/Run.h"
#include "Game/UpgradeController.h"
#include "Platform/Scene/Time.h"
#include "Service/Achievements/AchievementsController.h"

namespace Fakes {

GameTestEnvironment::GameTestEnvironment() : Clock(Now) {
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

GameTestEnvironment::~GameTestEnvironment() {
    // The sink holds this, so it is removed before the members go. Root is torn down after this
    // body, so what it logs then no longer reaches Log.
    Platform::Log::SetSinkForTests(nullptr);
    Platform::Time::SetClock(nullptr);
}

Game::GameState& GameTestEnvironment::State() {
    return *Game::GameState::Instance;
}

Game::Persistence::MetaState& GameTestEnvironment::Meta() {
    return *Game::Persistence::MetaState::Instance;
}

Game::FieldController& GameTestEnvironment::BuildField(Platform::Scene& scene, Platform::PhysicsWorld::Route route) {
    Game::FieldController& field = Root.BuildField(scene, route);
    // The slot has held the recording fake since construction; callers that go through FieldPort
    // reach the real field from here on.
    Install<Game::FieldPort>(Game::FieldPort::Instance, &field);
    return field;
}

// Matches a substring in a line of whatever type; an empty text is found as soon as one line
// exists.
bool GameTestEnvironment::Logged(std::string_view text) const {
    for (const auto& [type, line] : Log) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace Fakes
