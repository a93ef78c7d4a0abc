#include "RenderFixture.h"

#include "EventBus.h"

namespace RenderTests {

RenderFixture::RenderFixture() : LoopHolder(std::make_unique<Platform::MainLoop>(Env.Clock)), Loop(*LoopHolder) {
    Platform::Tweens::Reset();
    Platform::RenderPasses::Reset();
    // Settings go to a file of the test's own, never to the player's data folder.
    const std::filesystem::path folder = TestOutput::Folder() / "RenderFixture";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Platform::Preferences::ResetForTests();
    Platform::Preferences::Open(folder / "prefs.json");
    Game::Settings::SettingsController::ResetForTests();
    Platform::SharedRandom::InitState(11);
    Env.Install(Game::UpgradeController::Instance, &Upgrades);
    Env.Install(Game::BoostController::Instance, &Boosts);
    Loop.AddLateFrameHook(100, [](float dt) { Platform::Tweens::Update(dt); });
    // The game controller's level chain: a finished level starts the next one at once.
    EventBus::OnLevelFinished.Add(this, [this] {
        if (Field != nullptr) {
            Field->StartLevel(Env.State().CurrentLevel + 1, nullptr, 0.0, false, false);
        }
    });
}

RenderFixture::~RenderFixture() {
    // The scene goes first: its objects may still read settings and tweens while they are destroyed.
    LoopHolder.reset();
    EventBus::OnLevelFinished.Remove(this);
    Platform::Tweens::Reset();
    Platform::RenderPasses::Reset();
    Game::Settings::SettingsController::ResetForTests();
    Platform::Preferences::ResetForTests();
}

} // namespace RenderTests
