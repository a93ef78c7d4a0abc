#pragma once

#include "Fakes/GameTestEnvironment.h"
#include "Game/Ball.h"
#include "Game/BatterySaverController.h"
#include "Game/BoostController.h"
#include "Game/CameraController.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/FieldController.h"
#include "Game/FieldVisualEffectController.h"
#include "Game/GameState.h"
#include "Game/Obstacle.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Game/UpgradeController.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Render/RenderPasses.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Tween/Tweens.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace RenderTests {

// The level theme chosen by a test for every level, in place of the player's themes.
class FixedThemeController final : public Game::Collectibles::LevelThemeController {
public:
    explicit FixedThemeController(Game::Collectibles::LevelTheme theme) : _fixed(std::move(theme)) {}
    const Game::Collectibles::LevelTheme& GetLevelTheme() const override { return _fixed; }
    const Game::Collectibles::Gradient& GetGradient(float randomValue, int siteIndex) const override {
        const Game::Collectibles::Gradient* gradient = _fixed.GetGradient(randomValue, siteIndex);
        return gradient != nullptr ? *gradient : _white;
    }

private:
    Game::Collectibles::LevelTheme _fixed;
    Game::Collectibles::Gradient _white;
};

// A new run on the real field in a scene loop on a manual clock, with tweens running and the field view (battery
// saver, visual effects, camera) made as the main scene makes it. Settings start at their defaults; a test sets
// its own before calling Build.
class RenderFixture : public testing::Test {
protected:
    RenderFixture();
    ~RenderFixture() override;

    // Makes the field, then the field view. With startLevel, level 1 of the run starts.
    void Build(bool startLevel = true) {
        Field = &Env.BuildField(Loop.GetScene());
        Camera = &Env.Root.BuildFieldView(Loop.GetScene());
        if (startLevel) {
            Field->StartLevel(Env.State().CurrentLevel, nullptr, 0.0, false, false);
        }
        // The first frame runs the camera's Start.
        RunFrames(1, 0.02);
    }

    void UseTheme(const Game::Collectibles::LevelTheme& theme) {
        Theme = std::make_unique<FixedThemeController>(theme);
        Env.Install<Game::Collectibles::LevelThemeController>(Game::Collectibles::LevelThemeController::Instance,
                                                              Theme.get());
    }

    void RunFrames(int frames, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) {
            Env.Clock.Advance(seconds);
            Loop.RunFrame();
        }
    }

    void RunSeconds(double seconds, double frame = 0.05) {
        for (double t = 0.0; t < seconds - 1e-9; t += frame) {
            Env.Clock.Advance(frame);
            Loop.RunFrame();
        }
    }

    Game::FieldVisualEffectController& Effects() { return *Game::FieldVisualEffectController::Instance; }

    Fakes::GameTestEnvironment Env;
    Game::UpgradeController Upgrades;
    Game::BoostController Boosts;
    std::unique_ptr<FixedThemeController> Theme;
    std::unique_ptr<Platform::MainLoop> LoopHolder;
    Platform::MainLoop& Loop;
    Game::FieldController* Field = nullptr;
    Game::CameraController* Camera = nullptr;
};

} // namespace RenderTests
