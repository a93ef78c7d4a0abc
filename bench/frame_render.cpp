// One frame of the field drawn by the software renderer: a 200-obstacle level with 60 sparks and their trails,
// fragments and sparkles, into the camera's screen-wide texture, against clearing and presenting the same texture,
// both timed in the same run.
#include "AppController.h"
#include "Game/BoostController.h"
#include "Game/CameraController.h"
#include "Game/FieldController.h"
#include "Game/FieldVisualEffectController.h"
#include "Game/GameState.h"
#include "Game/Obstacle.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Game/UpgradeController.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Render/RenderPasses.h"
#include "Platform/Render/SdlRenderer.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// N = level / 10 + 7 obstacles at the default theme's factor 1: level 1931 has 200.
constexpr int Level = 1931;
constexpr int WarmUpFrames = 90;
constexpr int ScreenWidth = 540;

// The live field with 60 sparks of every merge level, played for a moment so that trails have formed, and a few
// obstacles broken and hit so that fragments and sparkles are out.
class LiveScene {
public:
    LiveScene() : loop_(clock_) {
        Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
        Platform::SharedRandom::InitState(11);
        Platform::Tweens::Reset();
        Platform::RenderPasses::Reset();
        root_.Use(Game::UpgradeController::Instance, &upgrades_);
        root_.Use(Game::BoostController::Instance, &boosts_);
        root_.InstallSystems();
        Game::Run::Play(Game::GameState::GetInitialGameState(),
                        Game::Persistence::MetaState::GetInitialMetaState(1'700'000'000));
        Game::GameState::Instance->CurrentBalls = {20, 15, 10, 8, 5, 2};
        loop_.AddLateFrameHook(100, [](float dt) { Platform::Tweens::Update(dt); });
        field_ = &root_.BuildField(loop_.GetScene());
        camera_ = &root_.BuildFieldView(loop_.GetScene());
        field_->StartLevel(Level, nullptr, 0.0, true, false);
        std::string error;
        screen_ = Platform::SdlRenderer::Offscreen(ScreenWidth, 960, &error);
        for (int i = 0; i < WarmUpFrames; ++i) {
            clock_.Advance(1.0 / 60.0);
            loop_.RunFrame();
        }
        for (int i = 0; i < 3; ++i) {
            field_->Obstacles()[static_cast<std::size_t>(i) * 7]->TakePreviewDamage(1e300);
            Game::FieldVisualEffectController::Instance->PlayHitSparkle(
                field_->Obstacles()[static_cast<std::size_t>(i)]->SitePosition());
        }
        clock_.Advance(1.0 / 60.0);
        loop_.RunFrame();
        // The first frame makes the texture and the obstacle meshes.
        Platform::RenderPasses::RunAll(*screen_);
    }
    ~LiveScene() {
        Platform::RenderPasses::Reset();
        Platform::Tweens::Reset();
        Platform::Log::SetSinkForTests(nullptr);
    }

    void DrawField() { camera_->RenderField(*screen_); }
    void ClearAndPresent() {
        screen_->SetTarget(camera_->RenderTexture());
        screen_->Clear({14, 16, 24, 255});
        screen_->Present();
    }
    Platform::SdlRenderer& Screen() { return *screen_; }
    Game::FieldController& Field() { return *field_; }

private:
    Platform::ManualClock clock_;
    Game::UpgradeController upgrades_;
    Game::BoostController boosts_;
    std::unique_ptr<Platform::SdlRenderer> screen_;
    AppController root_;
    Platform::MainLoop loop_;
    Game::FieldController* field_ = nullptr;
    Game::CameraController* camera_ = nullptr;
};

// Both alternately, frame for frame, so that the ratio comes from one run on one warm machine.
void FieldFrameAgainstClearAndPresent(benchmark::State& state) {
    LiveScene scene;
    using Clock = std::chrono::steady_clock;
    Clock::duration fieldTime{};
    Clock::duration baseTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.DrawField();
        const auto t1 = Clock::now();
        scene.ClearAndPresent();
        const auto t2 = Clock::now();
        fieldTime += t1 - t0;
        baseTime += t2 - t1;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["field_ms"] = std::chrono::duration<double, std::milli>(fieldTime).count() / frames;
    state.counters["baseline_ms"] = std::chrono::duration<double, std::milli>(baseTime).count() / frames;
    state.counters["ratio"] = static_cast<double>(fieldTime.count()) / static_cast<double>(baseTime.count());
    state.counters["obstacles"] = static_cast<double>(scene.Field().Obstacles().size());
    state.counters["sparks"] = static_cast<double>(scene.Field().Balls().size());
}
BENCHMARK(FieldFrameAgainstClearAndPresent)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
