#include "EventBus.h"
#include "Fakes/TestBackend.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Tutorial/FTUEController.h"
#include "Game/Tutorial/FTUEStep.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/CloudFunctionsImpl.h"
#include "Service/InAppPurchases/IapControllerImpl.h"
#include "Service/InAppPurchases/IapShopConfig.h"
#include "Service/InAppPurchases/StandInStore.h"
#include "Service/TimeController.h"
#include "TestOutput.h"
#include "UI/Floater/Floater.h"
#include "UI/Floater/FloatersController.h"
#include "UI/GenericPopupV2/GenericPopupButtonView.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/MainScreenPictureFixture.h"
#include "UI/Marketplace/IapShop/IapOfferView.h"
#include "UI/Marketplace/IapShop/IapShopView.h"
#include "UI/Marketplace/MarketplacePopup.h"
#include "UI/RewardCeremony/RewardCeremonyView.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Game::FTUEStep;
using Service::InAppPurchases::IapShopConfig;
using Service::InAppPurchases::StoreSetting;
using UI::Marketplace::IapShop::IapOfferView;

const std::string Starter(IapShopConfig::StarterBundleProductId);

// A run that has earned the starter bundle's prompt (two ascensions, level 80, skills, more than half a day since
// its start), with every other tutorial step done; the store's stand-in answers as told and the backend checks its
// receipts. The prompt comes from the tutorial itself and is opened by its floater.
class StarterBundlePromptTest : public MainScreenPictureFixture {
protected:
    // Has to return void, since the ASSERT macros can only leave a void function. The answer is
    // chosen here because the store takes its settings when it is built.
    void Open(StoreSetting::Answer answer) {
        StoreSetting setting;
        setting.Purchase = answer;
        auto made = std::make_unique<Service::InAppPurchases::StandInStore>(TestOutput::Folder() / "store", setting);
        iap = std::make_unique<Service::InAppPurchases::IapControllerImpl>(std::move(made));
        backend.SignIn("player-1");
        root.Use<Service::CloudFunctions>(Service::CloudFunctions::Instance, &functions);
        root.Use<Service::InAppPurchases::IapController>(Service::InAppPurchases::IapController::Instance, iap.get());
        root.Use<Game::FTUEController>(Game::FTUEController::Instance, &ftue);
        Settle();
        ASSERT_TRUE(iap->IsInitialized());

        Game::GameState& state = *Game::GameState::Instance;
        state.NumAscensions = 2;
        state.CurrentLevel = 80;
        state.MaxLevelReached = 80;
        state.HasUnlockedSkills = true;
        // 50,000 seconds are about 13.9 hours, just beyond the half day of 43,200 seconds.
        state.StartTimestamp = Service::TimeController::Instance().GetTimestamp() - 50'000;
        // Every step of the tutorial but the prompt.
        state.FTUESteps = 8191 & ~static_cast<int>(FTUEStep::StarterBundleOffer);
        // The returning-player delay is handed over in a single update, so no frames have to be
        // spent waiting for it.
        ftue.Update(0.0);
        ftue.Update(Game::FTUEController::ReturningPlayerDelaySeconds);
        // The fields above were assigned directly, so the change is announced by hand before the
        // frame that should bring the floater.
        EventBus::GameStateChanged(state);
        Frame();

        const std::vector<UI::Floater::Floater*> floaters = UI::Floater::FloatersController::Instance->Floaters();
        ASSERT_EQ(floaters.size(), 1u);
        floaters.front()->TapTarget()->onClick.Invoke();
        Run(0.3);
        ASSERT_TRUE(Popup().IsShowing());
        // Taken once the prompt is open, so later comparisons measure the purchase alone.
        premiumBefore = Game::Persistence::MetaState::Instance->Premium;
    }
    // The popup is hidden and given a frame while the scene still exists; only then does the base
    // fixture take the screen down. This also runs after tests that did not open the shop.
    void TearDown() override {
        UI::Marketplace::MarketplacePopup::HideMarketplacePopup();
        Frame();
        MainScreenPictureFixture::TearDown();
    }
    // A round runs controller, backend and frame in this order, so that a request raised by the
    // controller can be answered and drawn within the same round. A purchase needs the store's
    // answer and then the receipt check, and four rounds are the fixed allowance for that; a
    // longer chain would need more.
    void Settle() {
        for (int i = 0; i < 4; ++i) {
            iap->UpdateLoop();
            backend.Pump();
            Frame();
        }
    }
    UI::GenericPopupV2::GenericPopupView& Popup() { return *ui->GenericPopupView(); }
    IapOfferView* Card() {
        Platform::GameObject* card = Popup().ContentParent()->GetGameObject().Find("OfferCard");
        return card != nullptr ? card->GetComponent<IapOfferView>() : nullptr;
    }
    // Invokes the click handler directly, without pointer input, and settles afterwards, so
    // callers can check the outcome right away. The button is looked up by its object name, so
    // renaming Button2 breaks this.
    void TapPrice() {
        Platform::GameObject* button = Popup().ButtonsParent()->GetGameObject().Find("Button2");
        ASSERT_NE(button, nullptr);
        button->GetComponent<Platform::Ui::Button>()->onClick.Invoke();
        Settle();
    }

    std::unique_ptr<Service::InAppPurchases::IapControllerImpl> iap;
    // Has to stay above functions, which is built from backend.Functions: members are constructed
    // in declaration order.
    Fakes::TestBackend backend{TestOutput::Folder(), "device"};
    Service::CloudFunctionsImpl functions{backend.Functions};
    Game::FTUEController ftue;
    int64_t premiumBefore = 0;
};

TEST_F(StarterBundlePromptTest, ThePromptShowsTheShopsStarterCardBetweenItsTextsWithoutTheCardsButtons) {
    Open(StoreSetting::Answer::Confirm);
    const auto& shown = *Popup().ShownData();
    EXPECT_EQ(shown.Title, "Starter Bundle");
    std::vector<std::string> items;
    for (const auto& child : Popup().ContentParent()->GetGameObject().Children()) {
        // Destroyed children can still be in the list and are skipped; the rest must come in
        // exactly the order below.
        if (!child->IsDestroyed()) {
            items.push_back(child->Name());
        }
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Text", "OfferCard", "Text"}));
    IapOfferView* card = Card();
    ASSERT_NE(card, nullptr);
    const Service::InAppPurchases::IapProduct* product = IapShopConfig::DefaultIapShopConfig().FindProduct(Starter);
    ASSERT_NE(product, nullptr);
    // Searches instead of comparing whole texts, so the description may say more than the list of
    // products.
    EXPECT_NE(card->Description()->Text().find(IapOfferView::StarterProductsText(*product)), std::string::npos)
        << card->Description()->Text();
    EXPECT_NE(card->Icon()->sprite, nullptr);
    EXPECT_FALSE(card->PurchaseButton()->GetGameObject().ActiveSelf()) << "the popup sells through its own button";
    EXPECT_FALSE(card->InfoButton()->GetGameObject().ActiveSelf());
    const Platform::GameObject* price = Popup().ButtonsParent()->GetGameObject().Find("Button2");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->GetComponent<UI::GenericPopupV2::GenericPopupButtonView>()->Label()->Text(), "$4.99");

    Run(0.3);
    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("starter-bundle-prompt.png");
    const Platform::Ui::UiRect bounds =
        card->GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
    const Platform::Ui::UiRect panel = Popup().Panel()->WorldBounds();
    EXPECT_GT(bounds.height, 150.0f);
    EXPECT_LT(bounds.x, panel.x + 100.0f) << "the card spans the content column";
    // The card's own colour below its texts, darker panel around it.
    const uint8_t* below = picture.At({bounds.x + bounds.width - 20.0f, bounds.y + 8.0f});
    EXPECT_NEAR(below[0], 41, 6);
    EXPECT_NEAR(below[1], 46, 6);
    EXPECT_NEAR(below[2], 69, 6);
    // World y grows upwards: bounds.y is the card's lower edge, and this point lies 6 units
    // beneath it.
    const uint8_t* around = picture.At({bounds.x + bounds.width / 2, bounds.y - 6.0f});
    // Blue alone tells the two apart: the panel passes from 50 to 62 and the card from 63 to 75,
    // so the ranges do not meet.
    EXPECT_NEAR(around[2], 56, 6);
    // The icon on the left and the contents text beside it are drawn; no buy button's green anywhere on the card.
    const Platform::Ui::UiRect icon = card->Icon()->Rect()->WorldBounds();
    EXPECT_GT(picture.PixelsAwayFrom(icon, {41, 46, 69, 255}, 90), 200) << "the bundle's icon";
    const Platform::Ui::UiRect text = card->Description()->Rect()->WorldBounds();
    EXPECT_GT(picture.BrightPixelsIn(text), 100) << "the contents text";
    // Samples the card on a 4-unit grid and counts a point as green when its summed channel
    // distance from (64, 153, 89) is under 40. The card's own colour gives 23 + 107 + 20 = 150 and
    // does not count.
    int green = 0;
    for (float x = bounds.x; x < bounds.x + bounds.width; x += 4.0f) {
        for (float y = bounds.y; y < bounds.y + bounds.height; y += 4.0f) {
            const uint8_t* p = picture.At({x, y});
            green += std::abs(p[0] - 64) + std::abs(p[1] - 153) + std::abs(p[2] - 89) < 40 ? 1 : 0;
        }
    }
    EXPECT_EQ(green, 0);
}

TEST_F(StarterBundlePromptTest, ThePriceButtonBuysTheBundleOnceThroughItsCeremony) {
    Open(StoreSetting::Answer::Confirm);
    TapPrice();
    ASSERT_NE(UI::Marketplace::MarketplacePopup::Current(), nullptr) << "the shop opens beside the purchase";
    const Game::Persistence::MetaState& meta = *Game::Persistence::MetaState::Instance;
    // The purchase is already recorded while the ceremony is still up; the premium amount is
    // compared only after the icons have landed.
    EXPECT_TRUE(meta.HasPurchasedStarterBundle);
    EXPECT_EQ(meta.NumPurchases, 1);
    EXPECT_EQ(meta.GrantedTransactionIds.size(), 1u);
    UI::RewardCeremony::RewardCeremonyView* ceremony = ui->RewardCeremonyView();
    ASSERT_TRUE(ui->HasRewardCeremony());
    EXPECT_EQ(ceremony->RewardIcons().size(), 11u) << "the bundle's rewards, each once";

    // Held open, the present hands every reward over as its icon lands.
    ceremony->OnPointerDown(Platform::Ui::PointerData{});
    Run(1.8);
    ceremony->OnPointerUp(Platform::Ui::PointerData{});
    Run(5.0);
    EXPECT_FALSE(ui->HasRewardCeremony());
    // Settles once more after the ceremony to give a repeated grant the chance to show up: the
    // purchase count and the transaction list must still stand at one.
    Settle();
    EXPECT_EQ(meta.Premium, premiumBefore + 15000);
    EXPECT_EQ(meta.NumPurchases, 1);
    EXPECT_EQ(meta.GrantedTransactionIds.size(), 1u);
    // The fresh shop page leaves the bought bundle out.
    ASSERT_NE(UI::Marketplace::MarketplacePopup::Current(), nullptr);
    ASSERT_NE(UI::Marketplace::MarketplacePopup::Current()->Shop(), nullptr);
    EXPECT_EQ(UI::Marketplace::MarketplacePopup::Current()->Shop()->CardOf(Starter), nullptr);
}

TEST_F(StarterBundlePromptTest, AFailedPurchaseFromThePromptGrantsNothingAndSaysSo) {
    Open(StoreSetting::Answer::Error);
    TapPrice();
    const Game::Persistence::MetaState& meta = *Game::Persistence::MetaState::Instance;
    EXPECT_FALSE(meta.HasPurchasedStarterBundle);
    EXPECT_EQ(meta.NumPurchases, 0);
    EXPECT_EQ(meta.Premium, premiumBefore);
    EXPECT_FALSE(ui->HasRewardCeremony());
    // The same popup view is used again: it held the prompt before the tap and must now hold the
    // error message.
    ASSERT_TRUE(Popup().IsShowing());
    EXPECT_EQ(Popup().ShownData()->Title, "Popups/ErrorTitle") << "the store's failure message";
    EXPECT_FALSE(iap->IsPurchaseInProgress());
}

} // namespace
