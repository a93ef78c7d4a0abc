/*
 * Renders a reward ceremony over the main screen and checks single pixels of the result: the
 * backdrop must be dark and each icon must stand out from it. Comparing a few points with wide
 * margins avoids the need for a stored reference picture.
 */
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/MainScreenPictureFixture.h"
#include "UI/RewardCeremony/RewardCeremonyView.h"
#include "UI/RewardIcon.h"
#include "UI/ScreenPicture.h"
#include "UI/UIController.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class RewardCeremonyScreenshotTest : public MainScreenPictureFixture {};

TEST_F(RewardCeremonyScreenshotTest, AnOpenedPresentShowsItsIconsOverTheDarkenedScreen) {
    Run(0.1);
    std::vector<std::shared_ptr<Game::Reward>> rewards;
    // The amount also selects the type: 100 becomes cash, while 5 and 3 become premium, so two
    // kinds of icon appear in one picture.
    for (double amount : {100.0, 5.0, 3.0}) {
        Game::RewardModel model;
        model.RewardType = amount > 50.0 ? Game::RewardType::Cash : Game::RewardType::Premium;
        model.NumValue = amount;
        rewards.push_back(Game::Reward::FromRewardModel(model, false));
        // Daily rewards open by themselves, so the icons come out without the test having to hold
        // the present.
        rewards.back()->IsDailyReward = true;
    }
    ui->ShowRewardCeremony(rewards, nullptr, "");
    // Long enough for the icons to be revealed and the opening flash to be over, as a flash would
    // brighten the corner sampled below.
    Run(1.5);

    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("reward-ceremony.png");

    // The backdrop darkens the red screen under it almost to black; the flash is over.
    const uint8_t* corner = picture.At({20.0f, 20.0f});
    EXPECT_LT(corner[0], 40);
    EXPECT_LT(corner[1], 20);
    // Every reward icon is drawn where the ceremony put it: its picture differs from the icon parent around it.
    const UI::RewardCeremony::RewardCeremonyView* view = ui->RewardCeremonyView();
    ASSERT_NE(view, nullptr);
    // The icon parent's own position is the reference point. With three rewards the icons stand
    // around the centre, the first 168 above it, so this point is expected to show the backdrop
    // between them.
    const Platform::Vec2 parent =
        view->RewardIcons()[0]->GetGameObject().Parent()->GetComponent<Platform::Ui::RectTransform>()->WorldPosition();
    const uint8_t* between = picture.At(parent);
    for (const auto& icon : view->RewardIcons()) {
        const Platform::Vec2 at = icon->GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldPosition();
        const uint8_t* drawn = picture.At(at);
        // Sums the differences of the red, green and blue channels, so the highest possible value
        // is 765. An icon that was not drawn would give a value near 0.
        const int difference =
            std::abs(drawn[0] - between[0]) + std::abs(drawn[1] - between[1]) + std::abs(drawn[2] - between[2]);
        EXPECT_GT(difference, 60) << at.x << ", " << at.y;
    }
}

} // namespace
