#include "Game/GameBoot.h"

#include "AppController.h"
#include "Game/GameController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Settings/SettingsController.h"
#include "Platform/App/AppHost.h"
#include "Platform/App/RunSummary.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "UI/UIController.h"

#include <utility>

namespace Game {

GameBoot::GameBoot(std::unique_ptr<Platform::AppHost> host)
    : app_(std::make_unique<AppController>()), host_(std::move(host)) {
    app_->Initialize();
    host_->AddAppPauseHandler([](bool paused) {
        if (GameController::Instance != nullptr) {
            GameController::Instance->OnApplicationPause(paused);
        }
    });
    // Nothing the game loads is cached outside what the scene holds, so there is nothing to free yet.
    host_->AddLowMemoryHandler([] { Platform::Log::Warning("Low memory"); });
    // Escape on the desktop: the topmost popup closes.
    UI::UIController::ConnectBackKey(*host_);
    // The frame rate follows the screen (halved with the low frame rate setting).
    Settings::SettingsController::CheckFps();
    app_->StartMainScene(host_->Loop());
    if (Platform::Ui::Canvas* canvas = app_->MainCanvas()) {
        host_->SetUiCanvas(canvas);
        pointers_ = std::make_unique<Platform::Ui::PointerDispatcher>(*canvas);
        // The host may still report a pause while it shuts down, after the dispatcher is gone.
        host_->AddPointerHandler([this](const Platform::PointerEvent& event) {
            if (pointers_ != nullptr) {
                pointers_->Handle(event);
            }
        });
        host_->AddAppPauseHandler([this](bool paused) {
            if (paused && pointers_ != nullptr) {
                pointers_->CancelAll();
            }
        });
    }
}

GameBoot::~GameBoot() {
    pointers_.reset();
    host_.reset();
    // The running states outlive nothing that used them.
    GameState::Instance.reset();
    Persistence::MetaState::Instance.reset();
}

void GameBoot::AddSummary(Platform::RunSummary& summary) {
    // The summary is built after the run, from the home game as the save holds it.
    const auto home = [] { return Persistence::StateLoader::DefaultGameState(); };
    summary.Add("level", [home] {
        const auto state = home();
        return Platform::JsonValue::FromInt(state != nullptr ? state->CurrentLevel : 0);
    });
    summary.Add("maxLevel", [home] {
        const auto state = home();
        return Platform::JsonValue::FromInt(state != nullptr ? state->MaxLevelReached : 0);
    });
    summary.Add("money", [home] {
        const auto state = home();
        return Platform::JsonValue::FromDouble(state != nullptr ? state->Money : 0.0);
    });
    summary.Add("uncollectedMoney", [home] {
        const auto state = home();
        return Platform::JsonValue::FromDouble(state != nullptr ? state->UncollectedMoney : 0.0);
    });
    summary.Add("premium", [] {
        const auto meta = Persistence::StateLoader::MetaState();
        return Platform::JsonValue::FromInt(meta != nullptr ? meta->Premium : 0);
    });
    summary.Add("numAscensions", [home] {
        const auto state = home();
        return Platform::JsonValue::FromInt(state != nullptr ? state->NumAscensions : 0);
    });
    summary.Add("sparks", [home] {
        Platform::JsonValue sparks = Platform::JsonValue::MakeArray();
        if (const auto state = home()) {
            for (int mergeLevel = 0; mergeLevel < GameState::NumMergeLevels; ++mergeLevel) {
                sparks.Append(Platform::JsonValue::FromInt(state->GetBallCountWithMergeLevel(mergeLevel)));
            }
        }
        return sparks;
    });
}

} // namespace Game
