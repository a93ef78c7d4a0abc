#pragma once

#include "Fakes/GameTestEnvironment.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Skills/SkillDrops.h"
#include "Game/Skills/SkillTutorial.h"
#include "Platform/Device/PointerEvent.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/Skills/PickSkillPopup.h"
#include "UI/Skills/SkillsPopup.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"
#include "UI/UiFixture.h"

#include <memory>
#include <string>

// A canvas with a popup layer handed to the recording UI controller, on a fresh run with skills unlocked and the
// first pick's tutorial done, the shipped skill models and drop tables built from the start collection.
class SkillsScreen : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Game::Format::Initialize();
        canvas = &Platform::Ui::UiObjects::CreateCanvas(GetScene(), "MainScreen");
        popups = &UI::UiBuild::Stretched(canvas->GetGameObject(), "Popups").GetGameObject();
        UI::UIController::SceneRefs refs;
        refs.popupsParent = popups;
        env.Ui.SetSceneRefs(refs);
        pointers = std::make_unique<Platform::Ui::PointerDispatcher>(*canvas);
        State().HasUnlockedSkills = true;
        State().FTUESteps = Game::Skills::SkillTutorial::FirstSkillPickStep;
        Game::Skills::SkillDrops::Instance->Initialize();
    }
    void TearDown() override {
        UI::Skills::PickSkillPopup::HidePickSkillPopup();
        UI::Skills::SkillsPopup::HideSkillsPopup();
        Frame();
        UiFixture::TearDown();
    }

    Game::GameState& State() { return env.State(); }
    Game::Persistence::MetaState& Meta() { return env.Meta(); }
    Platform::GameObject* Find(const std::string& path) { return GetScene().Find("MainScreen/Popups/" + path); }
    bool IsShown(const std::string& path) {
        const Platform::GameObject* object = Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    // A press and release at the middle of the object, laid out as a drawn frame would have it.
    void Tap(const std::string& path) {
        canvas->RebuildLayout();
        Platform::GameObject* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        const Platform::RenderPoint at =
            canvas->WorldToCanvas(object->GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Center());
        pointers->Handle({Platform::PointerPhase::Down, 0, at});
        pointers->Handle({Platform::PointerPhase::Up, 0, at});
    }

    Fakes::GameTestEnvironment env;
    Platform::Ui::Canvas* canvas = nullptr;
    Platform::GameObject* popups = nullptr;
    std::unique_ptr<Platform::Ui::PointerDispatcher> pointers;
};
