#include "GameBoot.h"

#include "AppController.h"
#include "Game/FieldEditing/FieldEditingController.h"
#include "Game/GameController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Run.h"
#include "Platform/App/AppHost.h"
#include "Platform/App/RunSummary.h"
#include "Platform/Consent/ConsentPlatform.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Service/Notifications/NotificationController.h"
#include "UI/BottomMenu/CheatsPanel.h"
#include "UI/GDPRConsentPopup.h"
#include "UI/StartFailureScreen.h"
#include "UI/UIController.h"

#include <utility>

using Game::GameController;
using Game::GameState;
namespace Persistence = Game::Persistence;

GameBoot::GameBoot(std::unique_ptr<Platform::AppHost> host, ConsentPrompt prompt,
                   const std::function<void(AppController&)>& choose)
    : app_(std::make_unique<AppController>()), host_(std::move(host)) {
    // The online services of this run, unless the chooser says otherwise.
    app_->Online = OnlineSetting{host_->DataFolder(), host_->BackendUrl(), host_->IsHeadless()};
    app_->DataFolder = host_->DataFolder();
    if (choose) {
        choose(*app_);
    }
    app_->InstallSystems();
    // Every screen from the splash on shows translated texts.
    if (Platform::Localization::CurrentLanguage().empty() && !Platform::Localization::LoadStartLanguage()) {
        Platform::Log::Error("No language could be loaded; texts show their terms");
    }
    host_->AddAppPauseHandler([](bool paused) {
        if (GameController::Instance != nullptr) {
            GameController::Instance->OnApplicationPause(paused);
        }
    });
    // Reminders that come due while the window is minimised are shown by the desktop.
    host_->AddPausedTickHandler([] {
        if (Service::Notifications::NotificationController::Instance != nullptr) {
            Service::Notifications::NotificationController::Instance->DeliverDue();
        }
    });
    // Nothing the game loads is cached outside what the scene holds, so there is nothing to free yet.
    host_->AddLowMemoryHandler([] { Platform::Log::Warning("Low memory"); });
    // Escape on the desktop: the topmost popup closes.
    UI::UIController::ConnectBackKey(*host_);
#if defined(VELMORA_DEV_TOOLS)
    host_->AddKeyHandler([](char key) { Game::FieldEditing::FieldEditingController::OnKeyDown(key); });
    UI::BottomMenu::CheatsPanel::QuitApp = [this] { host_->Quit(); };
#endif
    // The screen on show gets the window's pointers. The host may still report a pause while it shuts down,
    // after the dispatcher is gone.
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

    const bool ask = prompt == ConsentPrompt::Always || !host_->IsHeadless();
    Platform::ConsentPlatform::Current().SetAnswerWithoutAsking(!ask);
    // The save files are set up as the splash comes, before anything may save.
    app_->Initialize();
    UI::GDPRConsentPopup& splash = UI::GDPRConsentPopup::Create(
        host_->Loop().GetScene(), [this] { LoadMainScene(); }, !ask);
    splash_ = Platform::Ref<UI::GDPRConsentPopup>(splash);
    ShowCanvas(splash.Canvas());
    if (host_->IsHeadless()) {
        // No clock moves: these frames take no game time and run no fixed step.
        for (int frame = 0; frame < SettleFrames && !mainLoaded_; ++frame) {
            UI::GDPRConsentPopup* running = splash_.Get();
            if (running == nullptr || running->IsWaitingForPlayer()) {
                break;
            }
            host_->Loop().RunFrame();
        }
    }
}

UI::GDPRConsentPopup* GameBoot::Splash() const {
    return splash_.Get();
}

void GameBoot::ShowCanvas(Platform::Ui::Canvas* canvas) {
    host_->SetUiCanvas(canvas);
    if (pointers_ != nullptr) {
        pointers_->CancelAll();
    }
    pointers_ = canvas != nullptr ? std::make_unique<Platform::Ui::PointerDispatcher>(*canvas) : nullptr;
}

void GameBoot::LoadMainScene() {
    if (mainLoaded_) {
        return;
    }
    mainLoaded_ = true;
    if (UI::GDPRConsentPopup* splash = splash_.Get()) {
        splash->GetGameObject().Destroy();
    }
    splash_ = {};
    app_->StartMainScene(host_->Loop());
    if (Game::Run::Root() == nullptr) {
        // Nothing was loaded: a field and screens without a game would only look like one. The player learns why
        // and may leave; the scene stays as it is, and nothing is saved.
        const std::string& reason = Persistence::StateLoader::StartFailure();
        UI::StartFailureScreen& screen = UI::StartFailureScreen::Create(
            host_->Loop().GetScene(),
            reason.empty() ? std::string_view("no game was loaded") : std::string_view(reason),
            [this] { host_->Quit(); });
        startFailure_ = Platform::Ref<UI::StartFailureScreen>(screen);
        ShowCanvas(screen.Canvas());
        return;
    }
    ShowCanvas(app_->MainCanvas());
}

UI::StartFailureScreen* GameBoot::StartFailure() const {
    return startFailure_.Get();
}

GameBoot::~GameBoot() {
#if defined(VELMORA_DEV_TOOLS)
    UI::BottomMenu::CheatsPanel::QuitApp = nullptr;
#endif
    pointers_.reset();
    host_.reset();
    // The root goes last: the systems and the running states outlive nothing that used them.
    app_.reset();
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
    summary.Add("tutorialSteps", [home] {
        const auto state = home();
        return Platform::JsonValue::FromInt(state != nullptr ? state->FTUESteps : 0);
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
