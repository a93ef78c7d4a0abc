/*
 * Checks the two daily offers of the shop, from the seeded draw of a day's reward to the cards
 * that sell it. The cards take their state from the shared DailyPerks: a test sets the day number
 * and the two offer flags there, then creates and activates the views and runs a frame. Later
 * changes to the perks are followed by the DailyPerksUpdated event, after which the cards are read
 * again.
 */
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/Format.h"
#include "Game/Loot.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Game/Skills/SkillDrops.h"
#include "Platform/Random/SeededRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "UI/Marketplace/IapShop/IapDailyOfferViews.h"
#include "UI/UiFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using UI::Marketplace::IapShop::DailyOfferTimeText;
using UI::Marketplace::IapShop::IapDailyAdOfferView;
using UI::Marketplace::IapShop::IapDailyPremiumOfferView;

// The environment is a member, so it exists before SetUp runs and outlives TearDown. SetUp
// replaces DailyPerks with a fresh object, so flags and day numbers set by one test do not reach
// the next.
class DailyShopOffersTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Game::Format::Initialize();
        if (Game::Skills::SkillDrops::Instance != nullptr) {
            Game::Skills::SkillDrops::Instance->Initialize();
        }
        canvas = &Platform::Ui::UiObjects::CreateCanvas(GetScene(), "MainScreen").GetGameObject();
        env.Meta().DailyPerks = std::make_shared<Game::Persistence::DailyPerks>();
    }
    static std::string Describe(const std::shared_ptr<Game::Reward>& reward) {
        // A missing reward becomes a word, so two draws can be compared as text without testing
        // for null first.
        return reward == nullptr ? "none" : reward->ToString();
    }

    Fakes::GameTestEnvironment env;
    Platform::GameObject* canvas = nullptr;
};

// Draws are compared with draws of the same day, so the test holds no list of expected rewards.
// The ad offer is also rebuilt by hand from Seed plus the day and must have the same title.
TEST_F(DailyShopOffersTest, EachDaysOffersComeFromGeneratorsSeededWithTheDayNumber) {
    for (const int day : {1, 2, 100, 365}) {
        SCOPED_TRACE(day);
        // The ad offer is the loot draw of the day's seed, and a second draw of the same day is the same.
        Platform::SeededRandom generator(static_cast<uint32_t>(IapDailyAdOfferView::Seed + day));
        const auto expected = Game::Reward::FromRewardModel(Game::Loot::GetDailyAdOfferRewardModel(generator), false);
        EXPECT_EQ(IapDailyAdOfferView::Draw(day)->TitleText(), expected->TitleText());
        EXPECT_EQ(Describe(IapDailyAdOfferView::Draw(day)), Describe(IapDailyAdOfferView::Draw(day)));

        const auto premium = IapDailyPremiumOfferView::Draw(day);
        ASSERT_NE(premium, nullptr);
        EXPECT_EQ(premium->RewardType, Game::RewardType::SkillFragment);
        EXPECT_GE(premium->NumValueAsInt(), 2);
        EXPECT_LE(premium->NumValueAsInt(), 8);
        EXPECT_TRUE(premium->IsDailyReward);
        EXPECT_EQ(Describe(premium), Describe(IapDailyPremiumOfferView::Draw(day)));
    }
    // One fixed day is enough here: both draws are repeatable, so the comparison comes out the
    // same on each run.
    EXPECT_NE(Describe(IapDailyPremiumOfferView::Draw(100)), Describe(IapDailyPremiumOfferView::Draw(100, 1)))
        << "the layout's offset moves the draw";
}

// The boundary itself belongs to the exact form: 3601 seconds still read as about an hour, 3600 as
// hours and minutes. 90000 seconds are 25 hours, shown as one day with the spare hour dropped.
TEST_F(DailyShopOffersTest, TheCountdownReadsVaguelyUntilTheLastHour) {
    EXPECT_EQ(DailyOfferTimeText(3601), "~01h");
    EXPECT_EQ(DailyOfferTimeText(3600), "01h 00m");
    EXPECT_EQ(DailyOfferTimeText(90000), "~01d");
}

TEST_F(DailyShopOffersTest, BuyingThePremiumOfferTakesFiftyOnceAndLeavesTheVideoOfferAsItWas) {
    auto& perks = *env.Meta().DailyPerks;
    perks.NumberedDay = 100;
    perks.HasNewDailyAdOffer = true;
    perks.HasNewDailyPremiumOffer = true;
    env.Meta().Premium = 120;
    IapDailyPremiumOfferView& premium = IapDailyPremiumOfferView::Create(*canvas, {320.0f, 460.0f});
    IapDailyAdOfferView& video = IapDailyAdOfferView::Create(*canvas, {320.0f, 460.0f});
    premium.GetGameObject().SetActive(true);
    video.GetGameObject().SetActive(true);
    Frame();
    ASSERT_NE(premium.Offered(), nullptr);
    ASSERT_NE(video.Offered(), nullptr);
    EXPECT_NE(premium.Description()->Text().find(premium.Offered()->TitleText()), std::string::npos);

    premium.OnPurchaseButton();
    EXPECT_EQ(env.Meta().Premium, 70);
    // Stops the test here if no ceremony was recorded, because the next line reads the first
    // entry.
    ASSERT_EQ(env.Ui.Ceremonies.size(), 1u);
    EXPECT_TRUE(env.Ui.Ceremonies[0].Reward->IsDailyReward);
    EXPECT_FALSE(perks.HasNewDailyPremiumOffer);
    EXPECT_EQ(premium.Offered(), nullptr) << "waiting for the next day";
    EXPECT_FALSE(premium.PurchaseButton()->Interactable());
    // Calls the handler directly, past the disabled button, so the handler itself has to refuse
    // when no offer is left. The balance stays at 120 - 50 = 70.
    premium.OnPurchaseButton();
    EXPECT_EQ(env.Meta().Premium, 70) << "a second tap buys nothing";
    EXPECT_TRUE(perks.HasNewDailyAdOffer);
    EXPECT_NE(video.Offered(), nullptr);

    // Too little premium: the offer stays and the not-enough popup opens.
    perks.HasNewDailyPremiumOffer = true;
    // Ten is below the price of fifty. The event after the raised flag brings the offer back, so
    // the refusal comes from the balance and not from a missing offer.
    env.Meta().Premium = 10;
    EventBus::DailyPerksUpdated();
    premium.OnPurchaseButton();
    EXPECT_EQ(env.Meta().Premium, 10);
    EXPECT_TRUE(perks.HasNewDailyPremiumOffer);
    EXPECT_EQ(env.Ui.Calls.back(), "ShowNotEnoughPrismsPopup");
}

TEST_F(DailyShopOffersTest, EachCardGlittersWhileItsOfferWaitsAndKeepsItsTextsApart) {
    auto& perks = *env.Meta().DailyPerks;
    perks.NumberedDay = 100;
    perks.HasNewDailyAdOffer = true;
    perks.HasNewDailyPremiumOffer = true;
    // The shop's card size.
    IapDailyPremiumOfferView& premium = IapDailyPremiumOfferView::Create(*canvas, {465.0f, 330.0f});
    IapDailyAdOfferView& video = IapDailyAdOfferView::Create(*canvas, {465.0f, 330.0f});
    premium.GetGameObject().SetActive(true);
    video.GetGameObject().SetActive(true);
    Frame();
    ASSERT_TRUE(premium.Particles() != nullptr && video.Particles() != nullptr);
    EXPECT_TRUE(premium.Particles()->IsPlaying());
    EXPECT_TRUE(video.Particles()->IsPlaying());
    // On a day of many prisms the amount stands beside the picture, the longer description under both.
    for (int day = 100; day < 140; ++day) {
        perks.NumberedDay = day;
        EventBus::DailyPerksUpdated();
        if (!video.Amount()->Text().empty()) {
            break;
        }
    }
    ASSERT_FALSE(video.Amount()->Text().empty()) << "no day of several prisms found";
    // Works out where the text itself lies, taking it as centred in its label's box. With a box
    // from y 100 to 160 and text 40 high, the top is 160 - 10 = 150 and the bottom 110. Comparing
    // whole boxes would count their empty margins.
    const auto inkOf = [](Platform::Ui::Label& label) {
        const Platform::Ui::UiRect box = label.Rect()->WorldBounds();
        const auto& text = label.Layout();
        const float top = box.YMax() - (box.height - text.height) / 2.0f;
        return Platform::Ui::UiRect{box.Center().x - text.width / 2.0f, top - text.height, text.width, text.height};
    };
    const Platform::Ui::UiRect amount = inkOf(*video.Amount());
    const Platform::Ui::UiRect description = inkOf(*video.Description());
    // World y grows upwards, so the amount's lower edge has to be at or above the description's
    // upper edge.
    EXPECT_GE(amount.y, description.YMax()) << "the description runs into the amount";
    EXPECT_LE(video.Description()->Layout().height, video.Description()->Rect()->Size().y + 1.0f);

    // Taken: the glitter stops until the next day's offer.
    perks.HasNewDailyAdOffer = false;
    perks.HasNewDailyPremiumOffer = false;
    EventBus::DailyPerksUpdated();
    EXPECT_FALSE(premium.Particles()->IsPlaying());
    EXPECT_FALSE(video.Particles()->IsPlaying());
}

} // namespace
