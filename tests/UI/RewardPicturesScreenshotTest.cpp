#include "Game/Format.h"
#include "Game/Reward.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Floater/Floater.h"
#include "UI/Floater/FloatersController.h"
#include "UI/MainScreenPictureFixture.h"
#include "UI/RewardIcon.h"
#include "UI/ScreenPicture.h"
#include "UI/UiBuild.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Pixels of a rectangle near a colour (each channel within the tolerance).
int PixelsNear(const ScreenPicture& picture, const Platform::Ui::UiRect& area, Platform::Color colour, int tolerance) {
    int n = 0;
    for (float x = area.x; x < area.x + area.width; x += 2.0f) {
        for (float y = area.y; y < area.y + area.height; y += 2.0f) {
            const uint8_t* p = picture.At({x, y});
            n += std::abs(p[0] - colour.r) <= tolerance && std::abs(p[1] - colour.g) <= tolerance &&
                         std::abs(p[2] - colour.b) <= tolerance
                     ? 1
                     : 0;
        }
    }
    return n;
}

Platform::Ui::UiRect BoundsOf(const Platform::GameObject& object) {
    return object.GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
}

// The atlas's gold of a coin and violet of the gift box, as the icon tool draws them.
constexpr Platform::Color Gold{250, 189, 46, 255};
constexpr Platform::Color Violet{143, 97, 242, 255};

class RewardPicturesScreenshotTest : public MainScreenPictureFixture {};

// A reward floater shows its reward's picture from the atlas, a gift from an obstacle lands as the drawn gift box,
// and an amount with an icon draws the coin before its digits.
TEST_F(RewardPicturesScreenshotTest, AFloaterTheGiftBoxAndAnAmountShowTheirPictures) {
    Game::Format::Initialize();
    Run(0.1);
    auto cash = std::make_shared<Game::Reward>();
    cash->RewardType = Game::RewardType::Cash;
    cash->Value = 500.0;
    UI::Floater::Floater* floater = UI::Floater::FloatersController::Instance->AddFloater(
        Game::FloaterType::RandomReward, cash, [] { return false; });
    ASSERT_NE(floater, nullptr);
    auto gift = std::make_shared<Game::Reward>();
    gift->RewardType = Game::RewardType::Premium;
    gift->Value = 5.0;
    ui->ShowGiftObstacleReward(Game::WorldPoint{1.5f, 1.5f}, gift, [] {});
    // An amount with its coin, written where nothing else is drawn.
    Platform::GameObject& amountObject =
        UI::UiBuild::Rect(canvas->GetGameObject(), "Amount", {700.0f, 110.0f}, {0.0f, -150.0f}).GetGameObject();
    Platform::Ui::Label& amount =
        UI::UiBuild::AddLabel(amountObject, Game::Format::LongMoneyWithIcon(123456.0), 80.0f, {1, 1, 1, 1});
    amount.horizontalAlignment = Platform::Ui::HorizontalAlignment::Left;
    // The gift's flight to the middle, its floater's entrance, and the catch of the flying box.
    Run(3.6);

    const ScreenPicture picture = ScreenPicture::Of(*canvas, {10, 10, 10, 255});
    ASSERT_FALSE(picture.Empty());
    picture.Save("reward-pictures.png");

    const std::vector<UI::Floater::Floater*> shown = UI::Floater::FloatersController::Instance->Floaters();
    ASSERT_EQ(shown.size(), 2U);
    UI::Floater::Floater* cashFloater = shown[0]->Type() == Game::FloaterType::RandomReward ? shown[0] : shown[1];
    UI::Floater::Floater* giftFloater = cashFloater == shown[0] ? shown[1] : shown[0];
    EXPECT_GT(PixelsNear(picture, BoundsOf(cashFloater->GetGameObject()), Gold, 30), 150) << "the credits picture";
    EXPECT_GT(PixelsNear(picture, BoundsOf(giftFloater->GetGameObject()), Violet, 30), 150) << "the gift box";
    EXPECT_GT(PixelsNear(picture, BoundsOf(giftFloater->GetGameObject()), Gold, 40), 20) << "its ribbon";
    // The coin sits at the text's start, left of the digits.
    Platform::Ui::UiRect start = BoundsOf(amountObject);
    start.width = 90.0f;
    EXPECT_GT(PixelsNear(picture, start, Gold, 40), 100) << "the inline coin";
}

} // namespace
