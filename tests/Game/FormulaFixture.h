#pragma once

#include "Game/BoostController.h"
#include "Game/ChapterController.h"
#include "Game/GameState.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/SpecialSparkController.h"
#include "Game/UpgradeController.h"
#include "Platform/Log/Log.h"
#include "Service/RemoteEvents/RemoteEventController.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GameTests {

// A special-spark holder whose field holds the sparks a test puts there.
class FakeSpecialSparks : public Game::SpecialSparkController {
public:
    std::set<Game::SpecialSparkType> OnField;
    bool HasSpecialSpark(Game::SpecialSparkType type) const override { return OnField.count(type) > 0; }
};

// A run with one spark of merge level 0 and every effect holder present at its neutral values, so a
// test changes only the inputs it is about. The log is captured; everything is put back afterwards.
class FormulaFixture : public testing::Test {
protected:
    FormulaFixture() {
        auto state = std::make_shared<Game::GameState>();
        state->CurrentBalls = {1, 0, 0, 0, 0, 0};
        state->UnlockedMergeLevels = {0};
        state->BallUpgrades.assign(Game::GameState::NumBallUpgradeSlots, 0);
        Game::GameState::Instance = state;
        Game::UpgradeController::Instance = &Upgrades;
        Game::BoostController::Instance = &Boosts;
        Game::ChapterController::Instance = &Chapters;
        Game::Skills::SkillEffectController::Instance = &SkillEffects;
        Game::SpecialSparkController::Instance = &SpecialSparks;
        Service::RemoteEvents::RemoteEventController::Instance = &RemoteEvents;
        Platform::Log::SetSinkForTests(
            [this](Platform::Log::LogType, std::string_view line) { Log.emplace_back(line); });
    }

    ~FormulaFixture() override {
        Platform::Log::SetSinkForTests(nullptr);
        Game::GameState::Instance.reset();
        Game::UpgradeController::Instance = nullptr;
        Game::BoostController::Instance = nullptr;
        Game::ChapterController::Instance = nullptr;
        Game::Skills::SkillEffectController::Instance = nullptr;
        Game::SpecialSparkController::Instance = nullptr;
        Service::RemoteEvents::RemoteEventController::Instance = nullptr;
    }

    Game::GameState& State() { return *Game::GameState::Instance; }

    // Sparks per merge level from 0 up, with merge levels 0 to highestUnlocked unlocked.
    void SetRun(std::vector<int> sparks, int highestUnlocked) {
        sparks.resize(Game::GameState::NumMergeLevels, 0);
        State().CurrentBalls = sparks;
        State().UnlockedMergeLevels.clear();
        for (int level = 0; level <= highestUnlocked; ++level) {
            State().UnlockedMergeLevels.push_back(level);
        }
        State().ResetHighestBallMergeLevel();
    }

    // Changes one field of the skill effects of a merge level.
    template <typename Change> void ChangeSkillEffects(int mergeLevel, Change change) {
        Game::Skills::SkillEffects effects = SkillEffects.GetSkillEffects(mergeLevel);
        change(effects);
        SkillEffects.SetSkillEffects(mergeLevel, effects);
    }

    bool Logged(std::string_view text) const {
        for (const std::string& line : Log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    Game::UpgradeController Upgrades;
    Game::BoostController Boosts;
    Game::ChapterController Chapters;
    Game::Skills::SkillEffectController SkillEffects;
    FakeSpecialSparks SpecialSparks;
    Service::RemoteEvents::RemoteEventController RemoteEvents;
    std::vector<std::string> Log;
};

} // namespace GameTests
