/*
 * Tests the marketplace's tab of permanent upgrades: the order of its rows, the texts they show, a
 * purchase by tap, and the event raised on closing. Open takes the path a player's visit takes,
 * from the popup to the tab with its rows, and the tests then read the rows or tap them by object
 * path. Purchases change the account in the environment through the upgrade controller that the
 * fixture installs. The picture test at the end uses the real main screen instead and checks that
 * a row is really drawn.
 */
#include "EventBus.h"
#include "Fakes/RecordingHub.h"
#include "Game/Format.h"
#include "Game/Persistence/MetaState.h"
#include "Game/UpgradeController.h"
#include "Game/UpgradeModel.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/Slider.h"
#include "Platform/Ui/Toggle.h"
#include "UI/MainScreen.h"
#include "UI/Marketplace/MarketplacePopup.h"
#include "UI/Marketplace/PermanentUpgradeView.h"
#include "UI/Marketplace/PermanentUpgradesTab.h"
#include "UI/Progress/ProgressTestScreen.h"
#include "UI/ScreenPicture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using UI::Marketplace::MarketplacePopup;
using UI::Marketplace::PermanentUpgradesTab;
using UI::Marketplace::PermanentUpgradeView;

// Adds a working upgrade controller to the progress screen, so that a purchase really changes the
// account and the controller's own flags.
class PermanentUpgradesTest : public ProgressTestScreen {
protected:
    void SetUp() override {
        ProgressTestScreen::SetUp();
        upgrades.Attach();
        env.Install(Game::UpgradeController::Instance, &upgrades);
    }
    void TearDown() override {
        // The popup was opened on the environment's UI, so it is closed before the base takes that
        // down. This also runs after tests that have closed it themselves.
        MarketplacePopup::HideMarketplacePopup();
        ProgressTestScreen::TearDown();
    }
    // Opens the popup on its enhancements page and returns the tab after a frame. EXPECT is used
    // because ASSERT returns without a value and cannot be used in a function that returns a
    // reference.
    PermanentUpgradesTab& Open() {
        MarketplacePopup* popup = MarketplacePopup::Open(env.Ui);
        EXPECT_NE(popup, nullptr);
        popup->ShowPermanentUpgrades();
        Frame();
        return *popup->Enhancements();
    }
    // Keeps the order of the rows, so comparing the result checks their sequence as well as their
    // presence.
    static std::vector<std::string> Ids(const PermanentUpgradesTab& tab) {
        std::vector<std::string> ids;
        for (const auto& row : tab.Rows()) {
            ids.push_back(row->UpgradeModel()->Id);
        }
        return ids;
    }
};

TEST_F(PermanentUpgradesTest, TheBasicsThenTheNumbersInCatalogueOrderAndTheRetiredBoostDurationOnlyOnceOwned) {
    const std::vector<std::string> fresh{"pNCU", "pOGD", "pSSEB", "pBD2", "pMDF", "pHBDF", "pDB",
                                         "pMB",  "pSB",  "pACR",  "pLCR", "pTTR", "pOGP"};
    EXPECT_EQ(Ids(Open()), fresh);
    MarketplacePopup::HideMarketplacePopup();
    Frame();

    // Owning two levels is what makes the retired upgrade appear; the first opening, with none
    // owned, must not list it.
    env.Meta().Enhancements["pBD"] = 2;
    PermanentUpgradesTab& tab = Open();
    std::vector<std::string> owned = fresh;
    // Position 3 lies between pSSEB and pBD2, so the retired row returns to its place in the
    // catalogue and not to the end.
    owned.insert(owned.begin() + 3, "pBD");
    EXPECT_EQ(Ids(tab), owned);
    PermanentUpgradeView& retired = *tab.RowOf("pBD");
    EXPECT_EQ(retired.CurrentLevelText()->Text(), "2 / 6");
    EXPECT_FALSE(retired.PurchaseButton()->Interactable()) << "never sold again";
    MarketplacePopup& popup = *MarketplacePopup::Current();
    EXPECT_EQ(popup.Title()->Text(), "<smallcaps>Marketplace</smallcaps>");
    EXPECT_TRUE(popup.TabToggle(MarketplacePopup::EnhancementsIndex)->IsOn());
}

TEST_F(PermanentUpgradesTest, EffectTextsFollowTheKindOfEnhancement) {
    struct Case {
        const char* id;
        int level;
        std::string effect;
    };
    // Each row pairs an upgrade and a level with the full text: pACR at level 3 gives a reduction
    // of 6%, and pDB at level 10 an increase of 10%. The last two expect no text, one because the
    // upgrade has no amount to show even when owned, the other because its level is 0.
    const Case cases[] = {
        {"pOGD", 2, "+" + Game::Format::Time(1200.0f)},
        {"pACR", 3, "-6%"},
        {"pTTR", 2, "+" + Game::Format::ShortTimeInSeconds(0.5f)},
        {"pDB", 10, "+10%"},
        {"pSSEB", 1, "+3%"},
        {"pNCU", 1, ""},
        {"pSB", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(PermanentUpgradeView::EffectText(*Game::UpgradeModel::GetUpgradeModel(c.id), c.level), c.effect);
    }
    // The look is worked out from the model and the account alone, so it can be checked without
    // building a row.
    const PermanentUpgradeView::Look first =
        PermanentUpgradeView::LookOf(*Game::UpgradeModel::GetUpgradeModel("pSB"), env.Meta());
    EXPECT_EQ(first.PriceText, Game::Format::PremiumWithIcon(10));
    EXPECT_EQ(first.LevelText, "0 / 25");
    EXPECT_TRUE(first.Interactable);
}

TEST_F(PermanentUpgradesTest, BuyingTheConvenienceControlsPaysTheirPriceAndTooLittlePremiumOnlyExplains) {
    struct Case {
        int premium;
        bool bought;
    };
    // The price is 2000. With 500 the tap must change nothing but open the explanation; with 2100
    // it must leave 100.
    for (const Case c : {Case{500, false}, Case{2100, true}}) {
        SCOPED_TRACE(c.premium);
        env.Meta().Premium = c.premium;
        // Both passes share one account, so the owned upgrades and the recorded UI calls are
        // cleared to let each start from level 0 and count its own popups.
        env.Meta().Enhancements.clear();
        env.Ui.Calls.clear();
        PermanentUpgradesTab& tab = Open();
        // The same row object is read before and after the tap, which shows that the purchase
        // updates it in place.
        PermanentUpgradeView& row = *tab.RowOf("pNCU");
        EXPECT_EQ(row.CurrentLevelText()->Text(), "0 / 1");
        EXPECT_EQ(row.CurrentEffectText()->Text(), "");
        EXPECT_EQ(row.PurchaseButtonText()->Text(), Game::Format::PremiumWithIcon(2000));
        ASSERT_TRUE(row.PurchaseButton()->Interactable()) << "affordability is not asked before the tap";

        Platform::Ui::PointerDispatcher pointers(*canvas);
        Tap(pointers, "Popups/MarketplacePopup/Panel/Pages/Enhancements/PermanentUpgradesTab/Enhancements/pNCU/"
                      "PurchaseButton");
        Frame();
        EXPECT_EQ(upgrades.NimbraControlsUnlocked, c.bought);
        EXPECT_EQ(env.Meta().Premium, c.bought ? 100 : 500);
        EXPECT_EQ(std::count(env.Ui.Calls.begin(), env.Ui.Calls.end(), "ShowNotEnoughPrismsPopup"), c.bought ? 0 : 1);
        // Once the single level is owned the checkmark takes the place of the button, so exactly
        // one of the two is active in either pass.
        EXPECT_EQ(row.CompletionCheckmark()->ActiveSelf(), c.bought);
        EXPECT_EQ(row.PurchaseButton()->GetGameObject().ActiveSelf(), !c.bought);
        EXPECT_FLOAT_EQ(row.ProgressSlider()->Value(), c.bought ? 1.0f : 0.0f);
        EXPECT_EQ(row.CurrentLevelText()->Text(), c.bought ? "1 / 1" : "0 / 1");
        MarketplacePopup::HideMarketplacePopup();
        Frame();
    }
}

TEST_F(PermanentUpgradesTest, ClosingTheMarketplaceAnnouncesTheStateOnceForViewsTheEnhancementsChange) {
    Open();
    // The recorder is created after the popup has opened, so events raised by the opening do not
    // enter the count.
    Fakes::RecordingHub hub;
    MarketplacePopup::Current()->Hide();
    Frame();
    EXPECT_EQ(std::count(hub.Events.begin(), hub.Events.end(), "GameStateChanged"), 1);
    EXPECT_EQ(MarketplacePopup::Current(), nullptr);
    // A popup that stayed on this stack would still receive the next press of the back button.
    EXPECT_TRUE(env.Ui.BackButtonStack().empty());
}

// Works on the real main screen, so it needs just the environment and none of the progress
// screen's helpers.
class PermanentUpgradesPictureTest : public UiFixture {
protected:
    Fakes::GameTestEnvironment env;
};

TEST_F(PermanentUpgradesPictureTest, TheEnhancementsTabDrawsItsRows) {
    // The account is filled before the screen is built, so the rows are made with these levels.
    env.Meta().Enhancements = {{"pOGD", 3}, {"pNCU", 1}};
    UI::UIController& ui = root.BuildMainScreen(GetScene());
    Platform::Ui::Canvas& canvas = *UI::MainScreen::CanvasOf(ui);
    canvas.SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
    Frame();
    ui.ShowPermanentUpgrades();
    Frame();
    Frame();
    const ScreenPicture picture = ScreenPicture::Of(canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("enhancements-tab.png");
    const Platform::GameObject* row = canvas.GetGameObject().Find(
        "Popups/MarketplacePopup/Panel/Pages/Enhancements/PermanentUpgradesTab/Enhancements/pOGD/Title");
    ASSERT_NE(row, nullptr);
    // Finding the title object would not prove that its text is visible. More than 30 bright
    // pixels inside its bounds show that something was drawn there.
    EXPECT_GT(picture.BrightPixelsIn(row->GetComponent<Platform::Ui::RectTransform>()->WorldBounds()), 30);
    // This fixture has no tear-down of its own, so the test closes the popup itself.
    MarketplacePopup::HideMarketplacePopup();
    Frame();
}

} // namespace
