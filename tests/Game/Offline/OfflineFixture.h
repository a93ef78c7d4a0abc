#pragma once

#include "Fakes/GameTestEnvironment.h"
#include "Game/BoostController.h"
#include "Game/ChapterController.h"
#include "Game/Events/EventConfigController.h"
#include "Game/Events/EventsController.h"
#include "Game/GameState.h"
#include "Game/OfflineController.h"
#include "Game/OfflineGains.h"
#include "Game/Reward.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/SpecialSparkController.h"
#include "Game/UpgradeController.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Random/SharedRandom.h"
#include "Service/RemoteEvents/RemoteEventController.h"
#include "Service/TimeController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OfflineTests {

// The offline controller with the field's level start recorded instead of run; a test may let the "field" add
// gift rewards, as offline damage that destroys gift obstacles would.
class RecordingOfflineController : public Game::OfflineController {
public:
    struct LevelStart {
        int Level = 0;
        double OfflineDamage = 0.0;
        bool HasSwitchedLevels = false;
        // Gift rewards the calculation had collected when it started the level.
        size_t GiftsFromLevelChain = 0;
        bool ClockWasSimulated = false;
    };

    std::vector<LevelStart> Starts;
    std::vector<std::shared_ptr<Game::Reward>> GiftsDestroyedByLevelStart;

protected:
    void StartLevel(int level, std::vector<std::shared_ptr<Game::Reward>>& giftRewards, double offlineDamage,
                    bool hasSwitchedLevels) override {
        Starts.push_back({level, offlineDamage, hasSwitchedLevels, giftRewards.size(), IsCalculating()});
        giftRewards.insert(giftRewards.end(), GiftsDestroyedByLevelStart.begin(), GiftsDestroyedByLevelStart.end());
    }
};

// The field of the rates, with no special spark on it. Each read of the offline damage rate asks for a ghost spark
// once, so this is where the test sees the clock the rates were taken at.
class ClockWatchingSparks : public Fakes::FakeField {
public:
    struct Reading {
        int64_t Device = 0;
        int64_t Server = 0;
    };
    // Readings taken while the offline calculation integrated.
    mutable std::vector<Reading> Readings;

    bool HasSpecialSpark(Game::SpecialSparkType type) const override {
        const Game::OfflineController* offline = Game::OfflineController::Instance;
        if (type == Game::SpecialSparkType::Ghost && offline != nullptr && offline->IsCalculating()) {
            Service::TimeController& clock = Service::TimeController::Instance();
            Readings.push_back({clock.GetTimestamp(), clock.GetServerTimestamp()});
        }
        return false;
    }
};

// One live event and its configuration: a play-through lasts 4000 s plus its pause credit of 300 s.
class FakeEvents : public Game::Events::EventsController, public Game::Events::EventConfigController {
public:
    Model::EventGameStates::EventState Event;
    Model::EventGameStates::EventConfiguration Config;

    FakeEvents() {
        Event.ConfigId = "test";
        Event.DurationBonusSeconds = 300;
        Config.Id = "test";
        Config.DurationSeconds = 4000;
    }

    Model::EventGameStates::EventState* GetEventStateWithId(std::string_view id) override {
        return id == Event.Id() ? &Event : nullptr;
    }
    const Model::EventGameStates::EventConfiguration* Get(std::string_view configId) const override {
        return configId == Config.Id ? &Config : nullptr;
    }
};

// A run on level 3 (18 hit points left of 18) with ten sparks of merge level 0 and every effect holder neutral,
// so the offline damage rate is 1 per second times Upgrades.BallDamage; offline money equals offline damage and
// hits come at 1 per second. The run was last active `Away` seconds before the clock's now.
class OfflineFixture : public testing::Test {
protected:
    static constexpr int64_t Now = Fakes::GameTestEnvironment::Now;

    OfflineFixture() {
        Env.Install(Game::OfflineController::Instance, &Offline);
        Env.Install(Game::UpgradeController::Instance, &Upgrades);
        Env.Install(Game::BoostController::Instance, &Boosts);
        Env.Install(Game::ChapterController::Instance, &Chapters);
        Env.Install(Game::Skills::SkillEffectController::Instance, &SkillEffects);
        Env.Install<Game::FieldPort>(Game::FieldPort::Instance, &Sparks);
        Env.Install(Service::RemoteEvents::RemoteEventController::Instance, &RemoteEvents);
        Platform::SharedRandom::InitState(11);
        Game::GameState& state = Env.State();
        state.CurrentBalls = {10, 0, 0, 0, 0, 0};
        state.ActiveBoosts.clear();
        SetLevel(3, {{1, 10.0}, {2, 8.0}});
        state.CurrentLevelState.TotalHitpoints = 18.0;
        SetAway(1000);
    }

    ~OfflineFixture() override {}

    Game::GameState& State() { return Env.State(); }

    void SetAway(int64_t seconds) { State().LastActiveTimestamp = Now - seconds; }
    int64_t Last() { return State().LastActiveTimestamp; }

    void SetLevel(int level, const std::map<int, double>& sites) {
        State().CurrentLevel = level;
        State().CurrentLevelState.Sites.clear();
        for (const auto& [site, hitpoints] : sites) {
            State().CurrentLevelState.Sites[site] = Game::ObstacleState{hitpoints};
        }
    }

    void SetDamagePerSecond(double damagePerSecond) { Upgrades.BallDamage = damagePerSecond; }

    // The running run becomes the run of event "test_0", whose play-through ends at serverEnd; none: the event has
    // no configuration.
    void MakeEventRun(std::optional<int64_t> serverEnd) {
        Env.Install(Game::Events::EventsController::Instance, &Events);
        Env.Install(Game::Events::EventConfigController::Instance, serverEnd.has_value() ? &Events : nullptr);
        if (serverEnd.has_value()) {
            Events.Event.StartTimestamp =
                *serverEnd - Events.Event.DurationBonusSeconds - Events.Config.DurationSeconds;
        }
        State().EventId = Events.Event.Id();
    }

    std::shared_ptr<Game::OfflineGains> Calculate() { return Offline.Calculate(State(), Now); }

    Fakes::GameTestEnvironment Env;
    RecordingOfflineController Offline;
    Game::UpgradeController Upgrades;
    Game::BoostController Boosts;
    Game::ChapterController Chapters;
    Game::Skills::SkillEffectController SkillEffects;
    ClockWatchingSparks Sparks;
    Service::RemoteEvents::RemoteEventController RemoteEvents;
    FakeEvents Events;
};

} // namespace OfflineTests
