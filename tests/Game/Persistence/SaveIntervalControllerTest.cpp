#include "Game/Persistence/SaveIntervalController.h"
#include "Game/Persistence/MetaState.h"

#include "EventBus.h"
#include "Game/Obstacle.h"
#include "Game/Run.h"
#include "PersistenceFixture.h"
#include "Platform/Scene/Time.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using Game::Persistence::SavegameController;
using Game::Persistence::SaveIntervalController;

class SaveIntervalControllerTest : public PersistenceTesting::PersistenceFixture {
protected:
    // A step that sums exactly in binary, so "more than 60 s" is decided by the rule, not by rounding.
    static constexpr double Step = 1.0 / 64.0;

    // Runs fixed steps until the real clock reaches seconds; before each step's Update, act(now) may raise events
    // or save. Returns the real times of the interval saves.
    std::vector<double> Run(double seconds, const std::function<void(double)>& act = {}) {
        std::vector<double> saves;
        SaveIntervalController controller([&] { saves.push_back(Platform::Time::RealSinceStartup()); });
        while (Platform::Time::RealSinceStartup() < seconds) {
            Env.Clock.Advance(Step);
            if (act) {
                act(Platform::Time::RealSinceStartup());
            }
            controller.Update();
        }
        return saves;
    }

    // True once per whole second (the step that first reaches it).
    static bool AtSecond(double now, double second) { return now >= second && now - Step < second; }
};

struct Scenario {
    const char* name;
    double seconds;
    // Raises events or saves at the step whose real time is first at or past the given second.
    std::vector<std::pair<double, std::function<void()>>> actions;
    std::vector<double> saves;
};

std::ostream& operator<<(std::ostream& out, const Scenario& scenario) {
    return out << scenario.name;
}

std::pair<double, std::function<void()>> BallAddedAt(double second) {
    return {second, [] { EventBus::BallAdded(); }};
}

class SaveIntervalScenarioTest : public SaveIntervalControllerTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(SaveIntervalScenarioTest, SavesFollowTheSixtyAndFiveSecondRules) {
    const Scenario& scenario = GetParam();
    Boot();
    const std::vector<double> saves = Run(scenario.seconds, [&](double now) {
        for (const auto& [second, action] : scenario.actions) {
            if (AtSecond(now, second)) {
                action();
            }
        }
    });
    ASSERT_EQ(saves.size(), scenario.saves.size());
    for (std::size_t i = 0; i < saves.size(); ++i) {
        EXPECT_DOUBLE_EQ(saves[i], scenario.saves[i]) << "save " << i;
    }
}

std::vector<Scenario> Scenarios() {
    std::vector<std::pair<double, std::function<void()>>> everySecond;
    for (int second = 1; second <= 70; ++second) {
        everySecond.push_back(BallAddedAt(second));
    }
    return {
        {"no change: a save once more than 60 s have passed", 130, {}, {60.015625, 120.03125}},
        {"a change at 2 s: saved once it is more than 5 s old", 30, {BallAddedAt(2.0)}, {7.015625}},
        {"changes every second: only the 60 s rule, then one save after the burst",
         100,
         everySecond,
         {60.015625, 75.015625}},
        {"a direct save restarts the 60 s", 130, {{57.0, [] { SavegameController::Save(false); }}}, {117.015625}},
        {"the 60 s save leaves an older flag in place", 80, {BallAddedAt(58.0)}, {60.015625, 65.03125}},
    };
}

INSTANTIATE_TEST_SUITE_P(Rules, SaveIntervalScenarioTest, ::testing::ValuesIn(Scenarios()));

TEST_F(SaveIntervalControllerTest, EachOfTheSixEventsFlagsAChange) {
    Game::Obstacle obstacle;
    const std::function<void()> raises[] = {
        [] { EventBus::BallAdded(); },
        [&] { EventBus::ObstacleDestroyed(obstacle); },
        [] { EventBus::Ascended(12); },
        [] { EventBus::UpgradesChanged("bd"); },
        [] { EventBus::BoostItemsChanged(); },
        [] { EventBus::MetaStateChanged(*Game::Persistence::MetaState::Instance); },
    };
    for (const auto& raise : raises) {
        SaveIntervalController controller;
        EXPECT_EQ(controller.LastSaveActionTime(), -1.0);
        Env.Clock.Advance(1.0);
        raise();
        EXPECT_EQ(controller.LastSaveActionTime(), Platform::Time::RealSinceStartup());
    }
    // A controller that is gone no longer listens.
    { SaveIntervalController gone; }
    EXPECT_NO_THROW(EventBus::BallAdded());
}

// A refused save (no state yet) does not count as a save, so the check repeats every step until a state exists.
TEST_F(SaveIntervalControllerTest, RefusedSaveIsTriedAgainAtEveryStep) {
    Game::Run::End();
    SavegameController::Initialize();
    const std::vector<double> attempts = Run(61.0);
    EXPECT_GE(attempts.size(), 60u); // every step after the 60th second
    EXPECT_EQ(SavegameController::LastGameStateSaveTime(), 0.0);
}

} // namespace
