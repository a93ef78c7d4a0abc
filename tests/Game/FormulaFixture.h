#pragma once

#include "AppController.h"
#include "Fakes/FakeServices.h"
#include "Game/BoostController.h"
#include "Game/ChapterController.h"
#include "Game/FieldPort.h"
#include "Game/GameState.h"
#include "Game/Run.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/UpgradeController.h"
#include "Platform/Log/Log.h"
#include "Service/RemoteEvents/RemoteEventController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GameTests {

// The app's root with every effect holder present at its neutral values and a field whose special sparks are the
// ones a test puts there, playing a run with one spark of merge level 0, so a test changes only the inputs it is
// about. The log is captured; everything goes with the root.
class FormulaFixture : public testing::Test {
protected:
    FormulaFixture() {
        auto state = std::make_shared<Game::GameState>();
        state->CurrentBalls = {1, 0, 0, 0, 0, 0};
        state->UnlockedMergeLevels = {0};
        state->BallUpgrades.assign(Game::GameState::NumBallUpgradeSlots, 0);
        Root.Use(Game::UpgradeController::Instance, &Upgrades);
        Root.Use(Game::BoostController::Instance, &Boosts);
        Root.Use(Game::ChapterController::Instance, &Chapters);
        Root.Use(Game::Skills::SkillEffectController::Instance, &SkillEffects);
        Root.Use(Game::FieldPort::Instance, &Field);
        Root.Use(Service::RemoteEvents::RemoteEventController::Instance, &RemoteEvents);
        Root.InstallSystems();
        Game::Run::Play(state, nullptr);
        Platform::Log::SetSinkForTests(
            [this](Platform::Log::LogType, std::string_view line) { Log.emplace_back(line); });
    }

    ~FormulaFixture() override { Platform::Log::SetSinkForTests(nullptr); }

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
    Fakes::FakeField Field;
    Service::RemoteEvents::RemoteEventController RemoteEvents;
    std::vector<std::string> Log;
    // Last: it goes first, while what it installed still exists.
    AppController Root;
};

} // namespace GameTests
