#pragma once

#include "Fakes/GameTestEnvironment.h"
#include "Game/Ball.h"
#include "Game/BoostController.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/FieldController.h"
#include "Game/GameState.h"
#include "Game/Obstacle.h"
#include "Game/SpecialSparkController.h"
#include "Game/UpgradeController.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Tween/Tweens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FieldTests {

// A new run on the real field in a scene loop driven by a manual clock, with tweens running, the effect holders
// present at their neutral values, and the game controller's level chain standing in: LevelFinished starts the
// next level at once. Field events are recorded as text in the order raised.
class FieldFixture : public testing::Test {
protected:
    FieldFixture();
    ~FieldFixture() override;

    // Runs frames of 0.1 s (five fixed steps each) until that much time has passed.
    void RunSeconds(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.1) {
            Env.Clock.Advance(0.1);
            Loop.RunFrame();
        }
    }

    void StartNewRun() { Field->StartLevel(1, nullptr, 0.0, false, false); }

    // Starts `level` as if resumed from a save holding these sites (site index -> hit points).
    void ResumeLevel(int level, const std::map<int, double>& sites) {
        Game::GameState& state = Env.State();
        state.CurrentLevel = level;
        state.CurrentLevelState.Sites.clear();
        for (const auto& [key, hp] : sites) {
            state.CurrentLevelState.Sites[key] = Game::ObstacleState{hp};
        }
        Field->StartLevel(level, nullptr, 0.0, false, false);
    }

    // The layout the field builds for `level` in this run.
    Model::LevelGeneration::LevelModel ModelOfLevel(int level) {
        const Game::GameState& state = Env.State();
        const auto seed =
            static_cast<int32_t>(static_cast<uint32_t>(state.MainSeed) + static_cast<uint32_t>(state.SeedAddAscension));
        return Model::LevelGeneration::LevelModel::GetData(
            seed, level, Game::Collectibles::LevelThemeController::Current().GetLevelTheme());
    }

    // The first n damageable sites of the level other than its start cell.
    std::vector<int> RegularSites(int level, std::size_t n) {
        const auto model = ModelOfLevel(level);
        std::vector<int> sites;
        for (int site = 0; site < static_cast<int>(model.ObstacleModels.size()) && sites.size() < n; ++site) {
            if (site != model.FirstSiteIndex && !model.ObstacleModels[static_cast<std::size_t>(site)].IsBlocker) {
                sites.push_back(site);
            }
        }
        return sites;
    }

    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : Events) {
            n += e == event ? 1 : 0;
        }
        return n;
    }

    std::vector<int> SparksPerLevel() const {
        std::vector<int> counts(6, 0);
        for (const auto& ball : Field->Balls()) {
            counts[static_cast<std::size_t>(ball->MergeLevel())] += 1;
        }
        return counts;
    }

    Fakes::GameTestEnvironment Env;
    Game::UpgradeController Upgrades;
    Game::BoostController Boosts;
    Platform::MainLoop Loop;
    Game::FieldController* Field = nullptr;
    std::vector<std::string> Events;
    bool ChainLevels = true;
};

} // namespace FieldTests
