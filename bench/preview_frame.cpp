// One frame of the home field with a theme preview open beside it: the field's fixed step and picture as in the
// frame benchmark's scene, then the open preview (a level-theme preview, or a spark-style preview: one opens at a
// time) stepped and drawn into its own screen-wide picture. Timed in the same run against the home field alone;
// the frame target is 1/60 s.
#include "AppController.h"
#include "Game/BoostController.h"
#include "Game/CameraController.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Collectibles/SparkThemeController.h"
#include "Game/Collectibles/TrailThemeController.h"
#include "Game/FieldController.h"
#include "Game/FieldPreviewCamera.h"
#include "Game/FieldPreviewController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Game/UpgradeController.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Render/RenderPasses.h"
#include "Platform/Render/SdlRenderer.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Resources.h"
#include "Platform/Tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int Level = 1931;
constexpr int WarmUpFrames = 90;
constexpr int ScreenWidth = 540;
constexpr double FrameTargetMs = 1000.0 / 60.0;

class HomeAndPreview {
public:
    HomeAndPreview() : loop_(clock_) {
        Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
        // The themes come from the source tree's assets wherever the benchmark is started.
        Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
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

        levelPreview_ = &Game::FieldPreviewController::Create(loop_.GetScene());
        levelPreview_->GetGameObject().SetActive(true);
        levelPreview_->Initialize(true);
        const auto& theme = Game::Collectibles::LevelThemeController::Current().GetLevelThemeById("unlock1000");
        RebuildLevel(theme);
        sparkPreview_ = &Game::FieldPreviewController::Create(loop_.GetScene());
        sparkPreview_->GetGameObject().SetActive(true);
        sparkPreview_->Initialize(false);
        sparkPreview_->UpdateSparks(*Game::Collectibles::SparkThemeController::Instance->GetSparkTheme("diamond"),
                                    *Game::Collectibles::TrailThemeController::Instance->GetTrailTheme("fire"));
        levelCamera_ = &Game::FieldPreviewCamera::Of(*levelPreview_);
        sparkCamera_ = &Game::FieldPreviewCamera::Of(*sparkPreview_);
        levelTarget_ = screen_->CreateTarget(ScreenWidth, ScreenWidth);
        sparkTarget_ = screen_->CreateTarget(ScreenWidth, ScreenWidth);
        for (int i = 0; i < WarmUpFrames; ++i) {
            HomeFrame();
            PreviewFrame(true);
            PreviewFrame(false);
        }
        Platform::RenderPasses::RunAll(*screen_);
    }
    ~HomeAndPreview() {
        screen_->DestroyTarget(levelTarget_);
        screen_->DestroyTarget(sparkTarget_);
        Platform::RenderPasses::Reset();
        Platform::Tweens::Reset();
        Platform::Log::SetSinkForTests(nullptr);
    }

    // The home game's frame: its fixed steps and its field picture.
    void HomeFrame() {
        clock_.Advance(1.0 / 60.0);
        loop_.RunFrame();
        camera_->RenderField(*screen_);
    }
    // What the open preview adds: one step of its field and its picture.
    void PreviewFrame(bool levelTheme) {
        const Platform::WorldView view{{0.0f, 0.0f}, Game::FieldPreviewCamera::ViewHalfSize, ScreenWidth};
        if (levelTheme) {
            levelPreview_->UpdateLevelThemePreview();
            screen_->SetTarget(levelTarget_);
            levelCamera_->Draw(*screen_, view);
        } else {
            sparkPreview_->UpdateSparkStylePreview();
            screen_->SetTarget(sparkTarget_);
            sparkCamera_->Draw(*screen_, view);
        }
    }

private:
    void RebuildLevel(const Game::Collectibles::LevelThemeModel& theme) {
        levelPreview_->BuildLevel(++seed_, Game::FieldPreviewController::PreviewLevel, theme.LevelThemes().front(),
                                  [this, &theme] { RebuildLevel(theme); });
    }

    Platform::ManualClock clock_;
    Game::UpgradeController upgrades_;
    Game::BoostController boosts_;
    std::unique_ptr<Platform::SdlRenderer> screen_;
    AppController root_;
    Platform::MainLoop loop_;
    Game::FieldController* field_ = nullptr;
    Game::CameraController* camera_ = nullptr;
    Game::FieldPreviewController* levelPreview_ = nullptr;
    Game::FieldPreviewController* sparkPreview_ = nullptr;
    Game::FieldPreviewCamera* levelCamera_ = nullptr;
    Game::FieldPreviewCamera* sparkCamera_ = nullptr;
    Platform::RenderTargetId levelTarget_ = 0;
    Platform::RenderTargetId sparkTarget_ = 0;
    int32_t seed_ = 170'000'001;
};

// The home frame alone and the frame with the preview, alternately, so that the ratio comes from one run. Argument
// 1: the level-theme preview is open; 0: the spark-style preview.
void HomeFieldWithPreviewAgainstHomeFieldAlone(benchmark::State& state) {
    const bool levelTheme = state.range(0) == 1;
    HomeAndPreview scene;
    using Clock = std::chrono::steady_clock;
    Clock::duration homeTime{};
    Clock::duration previewTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.HomeFrame();
        const auto t1 = Clock::now();
        scene.PreviewFrame(levelTheme);
        const auto t2 = Clock::now();
        homeTime += t1 - t0;
        previewTime += t2 - t1;
    }
    const double frames = static_cast<double>(state.iterations());
    const double homeMs = std::chrono::duration<double, std::milli>(homeTime).count() / frames;
    const double previewMs = std::chrono::duration<double, std::milli>(previewTime).count() / frames;
    state.counters["home_ms"] = homeMs;
    state.counters["preview_ms"] = previewMs;
    // The whole frame against the home field's alone, and against the frame target.
    state.counters["ratio"] = (homeMs + previewMs) / homeMs;
    state.counters["frame_share"] = (homeMs + previewMs) / FrameTargetMs;
}
BENCHMARK(HomeFieldWithPreviewAgainstHomeFieldAlone)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
