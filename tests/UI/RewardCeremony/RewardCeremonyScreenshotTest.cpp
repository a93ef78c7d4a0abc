#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Platform/Render/Png.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/SdlUiPainter.h"
#include "Platform/Ui/UiRenderPass.h"
#include "UI/MainScreen.h"
#include "UI/RewardCeremony/RewardCeremonyView.h"
#include "UI/RewardIcon.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

constexpr int Width = 540;
constexpr int Height = 960;

class RewardCeremonyScreenshotTest : public UiFixture {
protected:
    void TearDown() override {
        Game::GameState::Instance.reset();
        Game::Persistence::MetaState::Instance.reset();
        UiFixture::TearDown();
    }
};

TEST_F(RewardCeremonyScreenshotTest, AnOpenedPresentShowsItsIconsOverTheDarkenedScreen) {
    Game::Persistence::MetaState::Instance = Game::Persistence::MetaState::GetInitialMetaState(0);
    Game::GameState::Instance = Game::GameState::GetInitialGameState();
    UI::UIController& ui = UI::MainScreen::Build(GetScene());
    Platform::Ui::Canvas* canvas = UI::MainScreen::CanvasOf(ui);
    canvas->SetScreenSize(Width, Height);
    Run(0.1);
    std::vector<std::shared_ptr<Game::Reward>> rewards;
    for (double amount : {100.0, 5.0, 3.0}) {
        Game::RewardModel model;
        model.RewardType = amount > 50.0 ? Game::RewardType::Cash : Game::RewardType::Premium;
        model.NumValue = amount;
        rewards.push_back(Game::Reward::FromRewardModel(model, false));
        rewards.back()->IsDailyReward = true;
    }
    ui.ShowRewardCeremony(rewards, nullptr, "");
    Run(1.5);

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
    ASSERT_TRUE(Platform::WritePng(folder / "reward-ceremony.png", Width, Height, rgba, &error)) << error;

    auto pixel = [&](Platform::Vec2 world) {
        const int x = static_cast<int>(world.x / 2);
        const int y = static_cast<int>((1920.0f - world.y) / 2);
        return &rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
    };
    // The backdrop darkens the red screen under it almost to black; the flash is over.
    const uint8_t* corner = pixel({20.0f, 20.0f});
    EXPECT_LT(corner[0], 40);
    EXPECT_LT(corner[1], 20);
    // Every reward icon is drawn where the ceremony put it: its picture differs from the icon parent around it.
    const UI::RewardCeremony::RewardCeremonyView* view = ui.RewardCeremonyView();
    ASSERT_NE(view, nullptr);
    const Platform::Vec2 parent =
        view->RewardIcons()[0]->GetGameObject().Parent()->GetComponent<Platform::Ui::RectTransform>()->WorldPosition();
    const uint8_t* between = pixel(parent);
    for (const auto& icon : view->RewardIcons()) {
        const Platform::Vec2 at = icon->GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldPosition();
        const uint8_t* drawn = pixel(at);
        const int difference =
            std::abs(drawn[0] - between[0]) + std::abs(drawn[1] - between[1]) + std::abs(drawn[2] - between[2]);
        EXPECT_GT(difference, 60) << at.x << ", " << at.y;
    }
}

} // namespace
