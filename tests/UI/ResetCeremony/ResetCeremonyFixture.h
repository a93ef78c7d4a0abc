#pragma once

#include "Fakes/FakeServices.h"
#include "Game/FlowPort.h"
#include "Game/GameController.h"
#include "Game/GameState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/Run.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/MainScreen.h"
#include "UI/ResetCeremony/ResetCeremonyView.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

#include <algorithm>
#include <memory>
#include <string>

// The main screen on the manual clock with a recording game controller and a running game state of 12 soul
// sparks (a bonus of +120%), ready to show the reset ceremony and tap it through the canvas's pointers.
class ResetCeremonyFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ui = &root.BuildMainScreen(GetScene());
        canvas = UI::MainScreen::CanvasOf(*ui);
        pointers = std::make_unique<Platform::Ui::PointerDispatcher>(*canvas);
        root.Use<Game::FlowPort>(Game::FlowPort::Instance, &game);
        state = std::make_shared<Game::GameState>();
        state->CollectedSoulballs = 12.0;
        Game::Run::Switch(state);
        run.TotalDamageDealt = 250.0;
        lifetime.TotalDamageDealt = 1000;
        Frame();
    }

    UI::ResetCeremony::ResetCeremonyView* View() const { return UI::ResetCeremony::ResetCeremonyView::Shown(); }
    int Unpauses() const { return static_cast<int>(std::count(game.Calls.begin(), game.Calls.end(), "Unpause")); }

    // A press and release in the middle of the screen, where the ceremony covers everything.
    void TapScreen() {
        const Platform::Vec2 centre =
            canvas->GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Center();
        pointers->Handle({Platform::PointerPhase::Down, 1, {centre.x, centre.y}});
        pointers->Handle({Platform::PointerPhase::Up, 1, {centre.x, centre.y}});
    }

    UI::UIController* ui = nullptr;
    Platform::Ui::Canvas* canvas = nullptr;
    std::unique_ptr<Platform::Ui::PointerDispatcher> pointers;
    Fakes::FakeFlow game;
    std::shared_ptr<Game::GameState> state;
    Game::Persistence::Statistics::GameStatistics run{1'700'000'000};
    Game::Persistence::Statistics::MetaStatistics lifetime{1'600'000'000};
};
