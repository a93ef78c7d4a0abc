#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/MainScreenPictureFixture.h"
#include "UI/RewardCeremony/RewardCeremonyLayout.h"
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

// The starter bundle's eleven rewards stand in a grid: each icon drawn at its place, the backdrop showing in the gap
// between two neighbours of a row as where four icons meet, every icon whole on the screen.
TEST_F(RewardCeremonyScreenshotTest, TheStarterBundlesRewardsStandApartInAGrid) {
    Run(0.1);
    std::vector<std::shared_ptr<Game::Reward>> rewards;
    for (int k = 0; k < 11; ++k) {
        Game::RewardModel model;
        model.RewardType = k % 2 == 0 ? Game::RewardType::Cash : Game::RewardType::Premium;
        model.NumValue = 1000.0 + k;
        rewards.push_back(Game::Reward::FromRewardModel(model, false));
        rewards.back()->IsIapReward = true;
    }
    ui->ShowRewardCeremony(rewards, nullptr,
                           std::string(UI::RewardCeremony::RewardCeremonyLayout::StarterBundleProductId));
    // A purchase opens at once; its flash fades.
    Run(4.0);

    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("starter-bundle-ceremony.png");
    const UI::RewardCeremony::RewardCeremonyView* view = ui->RewardCeremonyView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->RewardIcons().size(), 11U);
    const auto bounds = [&view](std::size_t k) {
        return view->RewardIcons()[k]->GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
    };
    // The icons' backdrop where four of them meet: right of the first, left of the second, between the top rows.
    const uint8_t* backdrop =
        picture.At({(bounds(0).XMax() + bounds(1).x) / 2.0f, (bounds(0).y + bounds(4).YMax()) / 2.0f});
    const auto nearBackdrop = [backdrop](const uint8_t* p) {
        return std::abs(p[0] - backdrop[0]) + std::abs(p[1] - backdrop[1]) + std::abs(p[2] - backdrop[2]) < 40;
    };
    for (std::size_t k = 0; k < 11; ++k) {
        const Platform::Ui::UiRect a = bounds(k);
        EXPECT_GE(a.x, 0.0f) << k;
        EXPECT_LE(a.XMax(), 1080.0f) << k;
        EXPECT_FALSE(nearBackdrop(picture.At(a.Center()))) << "icon " << k << " is drawn";
        for (std::size_t j = k + 1; j < 11; ++j) {
            const Platform::Ui::UiRect o = bounds(j);
            EXPECT_TRUE(a.XMax() <= o.x || o.XMax() <= a.x || a.YMax() <= o.y || o.YMax() <= a.y)
                << "icons " << k << " and " << j << " overlap";
        }
        // Its right-hand neighbour in the same row: the backdrop shows between the two.
        if (k + 1 < 11 && std::abs(bounds(k + 1).Center().y - a.Center().y) < 1.0f) {
            const Platform::Ui::UiRect b = bounds(k + 1);
            EXPECT_LE(a.XMax(), b.x) << k;
            EXPECT_TRUE(nearBackdrop(picture.At({(a.XMax() + b.x) / 2.0f, a.Center().y}))) << "gap after icon " << k;
        }
    }
}

// Before it is opened the present is the atlas's wrapped gift box, violet with its gold ribbon.
TEST_F(RewardCeremonyScreenshotTest, TheClosedPresentIsTheWrappedGiftBox) {
    Run(0.1);
    Game::RewardModel model;
    model.RewardType = Game::RewardType::Cash;
    model.NumValue = 100.0;
    ui->ShowRewardCeremony(Game::Reward::FromRewardModel(model, false), nullptr, "");
    Run(1.5);

    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("closed-present.png");
    const UI::RewardCeremony::RewardCeremonyView* view = ui->RewardCeremonyView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->LockedRewardIcon()->GetGameObject().ActiveSelf());
    const Platform::Ui::UiRect box =
        view->LockedRewardIcon()->GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
    // Pixels of the box near a colour (each channel within 40), probed every other unit.
    const auto near = [&picture, &box](Platform::Color colour) {
        int n = 0;
        for (float x = box.x; x < box.XMax(); x += 2.0f) {
            for (float y = box.y; y < box.YMax(); y += 2.0f) {
                const uint8_t* p = picture.At({x, y});
                n += std::abs(p[0] - colour.r) <= 40 && std::abs(p[1] - colour.g) <= 40 &&
                             std::abs(p[2] - colour.b) <= 40
                         ? 1
                         : 0;
            }
        }
        return n;
    };
    // The atlas's violet of the box and gold of its ribbon, as the icon tool draws them.
    EXPECT_GT(near({143, 97, 242, 255}), 1500) << "the violet box";
    EXPECT_GT(near({250, 189, 46, 255}), 200) << "its ribbon";
}

} // namespace
