#pragma once

#include "Fakes/GameTestEnvironment.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/UpgradeController.h"
#include "Platform/Device/PointerEvent.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/Progress/ProgressPopup.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"
#include "UI/UiFixture.h"

#include <cmath>
#include <string>

// A canvas with a popup layer handed to the recording UI controller, on a fresh run and account.
class ProgressTestScreen : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Game::Format::Initialize();
        canvas = &Platform::Ui::UiObjects::CreateCanvas(GetScene(), "MainScreen");
        popups = &UI::UiBuild::Stretched(canvas->GetGameObject(), "Popups").GetGameObject();
        UI::UIController::SceneRefs refs;
        refs.popupsParent = popups;
        env.Ui.SetSceneRefs(refs);
    }
    void TearDown() override {
        UI::Progress::ProgressPopup::HideProgressPopup();
        Frame();
        UiFixture::TearDown();
    }

    // The run's damage that gives exactly `soulSparks` uncollected soul sparks.
    void SetSoulSparks(double soulSparks) {
        env.State().TotalDamageDealt = soulSparks > 0.0 ? 1e6 * std::pow(soulSparks + 0.5, 1.0 / 0.21) : 0.0;
    }
    Platform::GameObject* Find(const std::string& path) { return GetScene().Find("MainScreen/" + path); }
    // A press and release at the middle of the object, with no frame in between.
    void Tap(Platform::Ui::PointerDispatcher& pointers, const std::string& path, int pointer = 0) {
        Platform::GameObject* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        const Platform::RenderPoint at =
            canvas->WorldToCanvas(object->GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Center());
        pointers.Handle({Platform::PointerPhase::Down, pointer, at});
        pointers.Handle({Platform::PointerPhase::Up, pointer, at});
    }

    Fakes::GameTestEnvironment env;
    Game::UpgradeController upgrades;
    Platform::Ui::Canvas* canvas = nullptr;
    Platform::GameObject* popups = nullptr;
};
