#include "Game/OfflineGains.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/MainScreenPictureFixture.h"
#include "UI/OfflineProgress/OfflineProgressView.h"
#include "UI/ScreenPicture.h"
#include "UI/UIController.h"

#include <cstdint>
#include <memory>

namespace {

class OfflineProgressScreenshotTest : public MainScreenPictureFixture {};

TEST_F(OfflineProgressScreenshotTest, TheWelcomeBackScreenShowsTheMoneyTheBoostsAndItsButtons) {
    Run(0.1);
    auto gains = std::make_shared<Game::OfflineGains>();
    gains->Money = 123456.0;
    gains->ActiveAwaySeconds = 3600;
    gains->TotalAwaySeconds = 10800;
    gains->LevelsProgressed = 4;
    gains->ExpiredBoosts = {{Game::BoostType::DamageTimesTwo, 1200}};
    ui->ShowOfflineProgress(gains);
    Run(2.5);

    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("offline-progress.png");

    const UI::OfflineProgress::OfflineProgressView* view = ui->OfflineProgressView();
    // The screen covers the game: no trace of the red underneath in a corner.
    const uint8_t* corner = picture.At({20.0f, 1900.0f});
    EXPECT_LT(corner[0], 40);
    // The collect button in its gold, its label drawn on it.
    const Platform::Ui::RectTransform* collect =
        view->CollectButton()->GetGameObject().GetComponent<Platform::Ui::RectTransform>();
    const uint8_t* gold = picture.At(collect->WorldBounds().Center() + Platform::Vec2{-150.0f, 0.0f});
    EXPECT_NEAR(gold[0], 242, 8);
    EXPECT_NEAR(gold[1], 184, 8);
    EXPECT_NEAR(gold[2], 51, 8);
    // The counted money, the subtitle and the boost row are drawn where they belong.
    EXPECT_GT(picture.BrightPixelsIn(view->MoneyText()->Rect()->WorldBounds()), 100);
    EXPECT_GT(picture.BrightPixelsIn(view->SubtitleText()->Rect()->WorldBounds()), 100);
    ASSERT_EQ(view->ExpiredBoostViews().size(), 1u);
    EXPECT_GT(picture.BrightPixelsIn(view->BoostTitle()->Rect()->WorldBounds()), 20);
}

} // namespace
