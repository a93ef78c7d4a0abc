#pragma once

#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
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
        Game::Run::Play(Game::GameState::GetInitialGameState(), Game::Persistence::MetaState::GetInitialMetaState(0));
        ui = &root.BuildMainScreen(GetScene());
        canvas = UI::MainScreen::CanvasOf(*ui);
        canvas->SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
    }
    void TearDown() override { UiFixture::TearDown(); }

    UI::UIController* ui = nullptr;
    Platform::Ui::Canvas* canvas = nullptr;
};
