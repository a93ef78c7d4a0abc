#include "AppController.h"

#include "Game/BoostController.h"
#include "Game/CameraController.h"
#include "Game/FieldController.h"
#include "Game/GameController.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/UpgradeController.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/Scene.h"
#include "UI/MainScreen.h"
#include "UI/UIController.h"

AppController* AppController::Instance = nullptr;

AppController::AppController() {
    Instance = this;
}

AppController::~AppController() {
    Game::BoostController::DestroyInstance();
    Game::UpgradeController::DestroyInstance();
    if (Instance == this) {
        Instance = nullptr;
    }
}

void AppController::Initialize() {
    Game::Persistence::SavegameController::Initialize();
}

void AppController::StartMainScene(Platform::MainLoop& loop) {
    Game::UpgradeController::CreateInstance();
    Game::BoostController::CreateInstance();
    Game::BoostController::AttachTo(loop);
    Platform::Scene& scene = loop.GetScene();
    Game::FieldController::Create(scene);
    Game::CameraController::Create(scene);
    if (UI::UIController::IsScreenless()) {
        mainCanvas_ = UI::MainScreen::CanvasOf(UI::MainScreen::Build(scene));
    }
    scene.CreateObject("GameController").AddComponent<Game::GameController>();
}
