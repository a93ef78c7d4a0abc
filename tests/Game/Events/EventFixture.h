/*
 * Sets up the game for the live event tests and gives them short ways to its parts. A test gets a
 * state by its configuration id, joins it or prepares its fields, and then calls Pass with a time
 * of its choice, so the clock is an argument and nothing has to wait. Status changes and milestone
 * notices sent over the event bus are written down as short texts that tests compare.
 */
#pragma once

#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/Events/EventConfigController.h"
#include "Game/Events/EventStatus.h"
#include "Game/Events/EventStatusControllerImpl.h"
#include "Game/Events/EventsControllerImpl.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Run.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Localization/Localization.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A new save with the game's live events installed, the home game running, and the hub's event notices recorded.
class EventFixture : public ::testing::Test {
public:
    using EventState = Model::EventGameStates::EventState;
    using EventStatus = Game::Events::EventStatus;

    // The run has to begin before the events controller is initialized, and the recorders are
    // added last, so notices sent during this setup are not in the lists.
    EventFixture() {
        Platform::Localization::LoadLanguage("en");
        EventBus::LanguageChanged();
        Game::Run::Begin(Game::Persistence::Progress::GetInitialProgress());
        Game::Events::EventsController::Instance->Initialize();
        EventBus::OnEventStatusChanged.Add(this, [this](std::string_view id, EventStatus status) {
            // Gives texts such as "intro_01_0:3": the state's id, then the number of its new
            // status.
            StatusChanges.push_back(std::string(id) + ":" + std::to_string(static_cast<int>(status)));
        });
        EventBus::OnEventMilestoneReached.Add(this, [this](std::string_view id, int index, bool awarded) {
            // Gives "intro_01_0#0" for a milestone that is reached and "intro_01_0#0+" once its
            // reward is awarded.
            Milestones.push_back(std::string(id) + "#" + std::to_string(index) + (awarded ? "+" : ""));
        });
    }
    ~EventFixture() override {
        // The handlers hold this fixture and the bus lives on, so they must be removed before the
        // recorded lists are destroyed.
        EventBus::OnEventStatusChanged.Remove(this);
        EventBus::OnEventMilestoneReached.Remove(this);
    }

    Game::GameState& Home() { return *Game::Persistence::StateLoader::DefaultGameState(); }
    Game::Persistence::Progress::EventStateList& States() { return Game::Persistence::StateLoader::EventStates(); }
    Game::Events::EventStatusControllerImpl& Status() {
        // The cast is unchecked: it holds only while the installed instance is the Impl class.
        return static_cast<Game::Events::EventStatusControllerImpl&>(*Game::Events::EventStatusController::Instance);
    }
    Game::Events::EventsControllerImpl& Events() {
        return static_cast<Game::Events::EventsControllerImpl&>(*Game::Events::EventsController::Instance);
    }
    // The state of the configuration after a first pass made them.
    EventState& State(std::string_view configId) {
        // Only an empty list triggers a pass, so states that a test has already prepared are not
        // updated by looking one up. The reference is usable as long as the list keeps that state.
        if (States().empty()) {
            Pass(Env.Now);
        }
        for (const auto& state : States()) {
            if (state->ConfigId == configId) {
                return *state;
            }
        }
        throw std::runtime_error("no event state " + std::string(configId));
    }
    void Pass(int64_t now) { Status().UpdateAvailableEvents(States(), &Home(), now); }
    // Joined at now with a run of its own (the switch itself left out).
    std::shared_ptr<Game::GameState> Join(EventState& state, int64_t start) {
        auto run = Game::GameState::GetInitialGameState();
        // The run carries the id of the current play-through, such as "intro_01_0", which ties it
        // to its state.
        run->EventId = state.Id();
        state.GameState = run;
        state.Status = EventStatus::Active;
        state.StartTimestamp = start;
        // Without a bonus the event ends exactly its configured duration after start, so tests can
        // work out the end by hand.
        state.DurationBonusSeconds = 0;
        return run;
    }

    // Being a member, the environment is ready before the constructor's body runs and is destroyed
    // only after the destructor's body has removed the handlers.
    Fakes::GameTestEnvironment Env;
    std::vector<std::string> StatusChanges;
    std::vector<std::string> Milestones;
};
