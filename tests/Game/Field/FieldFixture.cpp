/*
 * Builds a repeatable field for each test and records its events as text. Tweens are reset, the
 * random generator gets a fixed seed, and the upgrade and boost holders are installed before the
 * field is built. The bus handlers are registered under `this`, the key the destructor uses to
 * remove them.
 */
#include "FieldFixture.h"

#include "EventBus.h"

namespace FieldTests {

FieldFixture::FieldFixture() : Loop(Env.Clock) {
    Platform::Tweens::Reset();
    Platform::SharedRandom::InitState(7);
    Env.Install(Game::UpgradeController::Instance, &Upgrades);
    Env.Install(Game::BoostController::Instance, &Boosts);
    Field = &Env.BuildField(Loop.GetScene());
    Loop.AddLateFrameHook(100, [](float dt) { Platform::Tweens::Update(dt); });
    EventBus::OnLevelFinished.Add(this, [this] {
        // Recorded before StartLevel runs, so that LevelFinished stands ahead of the events the
        // next level raises.
        Events.push_back("LevelFinished");
        if (ChainLevels) {
            Field->StartLevel(Env.State().CurrentLevel + 1, nullptr, 0.0, false, false);
        }
    });
    EventBus::OnLevelStarted.Add(this, [this] { Events.push_back("LevelStarted"); });
    EventBus::OnSuddenDeathStatus.Add(
        this, [this](int mode) { Events.push_back("SuddenDeath(" + std::to_string(mode) + ")"); });
    EventBus::OnMergingBallStatus.Add(this, [this](int level, bool merging) {
        Events.push_back("Merging(" + std::to_string(level) + "," + (merging ? "true" : "false") + ")");
    });
    EventBus::OnAutoMergeStatus.Add(
        this, [this](int status) { Events.push_back("AutoMerge(" + std::to_string(status) + ")"); });
}

FieldFixture::~FieldFixture() {
    // The handlers capture this fixture, so any left registered would write to a destroyed object
    // in a later test.
    EventBus::OnLevelFinished.Remove(this);
    EventBus::OnLevelStarted.Remove(this);
    EventBus::OnSuddenDeathStatus.Remove(this);
    EventBus::OnMergingBallStatus.Remove(this);
    EventBus::OnAutoMergeStatus.Remove(this);
    Platform::Tweens::Reset();
}

} // namespace FieldTests
