#pragma once

#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Ui/Canvas.h"
#include "UI/MainScreen.h"
#include "UI/ScreenPicture.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

// The real main screen over a fresh run and account, laid out at the size its pictures are taken at.
class MainScreenPictureFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Game::Persistence::MetaState::Instance = Game::Persistence::MetaState::GetInitialMetaState(0);
        Game::GameState::Instance = Game::GameState::GetInitialGameState();
        ui = &UI::MainScreen::Build(GetScene());
        canvas = UI::MainScreen::CanvasOf(*ui);
        canvas->SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
    }
    void TearDown() override {
        Game::GameState::Instance.reset();
        Game::Persistence::MetaState::Instance.reset();
        UiFixture::TearDown();
    }

    UI::UIController* ui = nullptr;
    Platform::Ui::Canvas* canvas = nullptr;
};
