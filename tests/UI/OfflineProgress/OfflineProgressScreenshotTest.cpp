#include "Game/GameState.h"
#include "Game/OfflineGains.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Render/Png.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/SdlUiPainter.h"
#include "Platform/Ui/UiRenderPass.h"
#include "UI/MainScreen.h"
#include "UI/OfflineProgress/OfflineProgressView.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

constexpr int Width = 540;
constexpr int Height = 960;

class OfflineProgressScreenshotTest : public UiFixture {
protected:
    void TearDown() override {
        Game::GameState::Instance.reset();
        Game::Persistence::MetaState::Instance.reset();
        UiFixture::TearDown();
    }
};

TEST_F(OfflineProgressScreenshotTest, TheWelcomeBackScreenShowsTheMoneyTheBoostsAndItsButtons) {
    Game::Persistence::MetaState::Instance = Game::Persistence::MetaState::GetInitialMetaState(0);
    Game::GameState::Instance = Game::GameState::GetInitialGameState();
    UI::UIController& ui = UI::MainScreen::Build(GetScene());
    Platform::Ui::Canvas* canvas = UI::MainScreen::CanvasOf(ui);
    canvas->SetScreenSize(Width, Height);
    Run(0.1);
    auto gains = std::make_shared<Game::OfflineGains>();
    gains->Money = 123456.0;
    gains->ActiveAwaySeconds = 3600;
    gains->TotalAwaySeconds = 10800;
    gains->LevelsProgressed = 4;
    gains->ExpiredBoosts = {{Game::BoostType::DamageTimesTwo, 1200}};
    ui.ShowOfflineProgress(gains);
    Run(2.5);

    std::string error;
    auto painter = Platform::Ui::SdlUiPainter::Offscreen(Width, Height, &error);
    ASSERT_NE(painter, nullptr) << error;
    painter->Clear({200, 60, 60, 255});
    Platform::Ui::UiRenderPass pass;
    pass.Draw(*canvas, *painter);
    const std::vector<uint8_t> rgba = painter->ReadPixels();
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(Width) * Height * 4);
    const std::filesystem::path folder = std::filesystem::path(VELMORA_TEST_OUTPUT_DIR) / "screens";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Platform::WritePng(folder / "offline-progress.png", Width, Height, rgba, &error)) << error;

    auto pixel = [&](Platform::Vec2 world) {
        const int x = static_cast<int>(world.x / 2);
        const int y = static_cast<int>((1920.0f - world.y) / 2);
        return &rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
    };
    auto brightIn = [&](const Platform::Ui::UiRect& world) {
        int bright = 0;
        for (float y = world.y; y < world.YMax(); y += 2.0f) {
            for (float x = world.x; x < world.XMax(); x += 2.0f) {
                const uint8_t* p = pixel({x, y});
                bright += (p[0] + p[1] + p[2]) > 450 ? 1 : 0;
            }
        }
        return bright;
    };
    const UI::OfflineProgress::OfflineProgressView* view = ui.OfflineProgressView();
    // The screen covers the game: no trace of the red underneath in a corner.
    const uint8_t* corner = pixel({20.0f, 1900.0f});
    EXPECT_LT(corner[0], 40);
    // The collect button in its gold, its label drawn on it.
    const Platform::Ui::RectTransform* collect =
        view->CollectButton()->GetGameObject().GetComponent<Platform::Ui::RectTransform>();
    const uint8_t* gold = pixel(collect->WorldBounds().Center() + Platform::Vec2{-150.0f, 0.0f});
    EXPECT_NEAR(gold[0], 242, 8);
    EXPECT_NEAR(gold[1], 184, 8);
    EXPECT_NEAR(gold[2], 51, 8);
    // The counted money, the subtitle and the boost row are drawn where they belong.
    EXPECT_GT(brightIn(view->MoneyText()->Rect()->WorldBounds()), 100);
    EXPECT_GT(brightIn(view->SubtitleText()->Rect()->WorldBounds()), 100);
    ASSERT_EQ(view->ExpiredBoostViews().size(), 1u);
    EXPECT_GT(brightIn(view->BoostTitle()->Rect()->WorldBounds()), 20);
}

} // namespace
