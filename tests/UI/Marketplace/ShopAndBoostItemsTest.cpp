#include "EventBus.h"
#include "Game/BoostModel.h"
#include "Game/BoostType.h"
#include "Game/Persistence/MetaState.h"
#include "Game/SocialController.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/AuthController.h"
#include "Service/InAppPurchases/IapControllerImpl.h"
#include "Service/InAppPurchases/IapShopConfig.h"
#include "Service/InAppPurchases/StandInStore.h"
#include "Service/Sales/BoostItemSalesControllerImpl.h"
#include "Service/TimeController.h"
#include "TestOutput.h"
#include "Texts.h"
#include "UI/GenericPopupV2/GenericPopupContentTextData.h"
#include "UI/GenericPopupV2/GenericPopupData.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/MainScreenPictureFixture.h"
#include "UI/Marketplace/BoostItemsTab.h"
#include "UI/Marketplace/IapShop/IapShopLayout.h"
#include "UI/Marketplace/IapShop/IapShopView.h"
#include "UI/Marketplace/MarketplacePopup.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Service::InAppPurchases::IapShopConfig;
using Service::Sales::BoostItemSaleStatus;
using UI::Marketplace::BoostItemView;
using UI::Marketplace::IapShop::IapShopLayout;

// The layout as text: a heading by its term, a row or card by its products ("daily" for the daily offers).
std::vector<std::string> Read(const IapShopLayout& layout) {
    std::vector<std::string> lines;
    for (const IapShopLayout::Block& block : layout.Blocks) {
        std::string line;
        for (const IapShopLayout::Entry& entry : block.Entries) {
            // Keeps what follows the last dot, so an id ending in ".1.small" reads as "small".
            // With no dot, rfind gives npos, adding one wraps to 0 and the whole id is kept.
            // Entries without a product are headings, named by their image, or daily offers.
            const std::string name = entry.Product != nullptr
                                         ? entry.Product->ProductId.substr(entry.Product->ProductId.rfind('.') + 1)
                                     : entry.Kind == IapShopLayout::Card::Heading ? *entry.Offer->ImageResourceId
                                                                                  : std::string("daily");
            line += (line.empty() ? "" : " ") + name;
        }
        // Indexed by the numeric value of the block's type, so these words must stay in the order
        // of that enumeration.
        const char* kinds[] = {"heading ", "dailies ", "packs ", "card "};
        lines.push_back(kinds[static_cast<int>(block.Type)] + line);
    }
    return lines;
}

// Writes the built-in catalogue to JSON and parses it again; equality then shows that no compared
// field is lost on the way.
TEST(ShopCatalogueTest, TheBuiltInCatalogueReadsBackFromItsJsonTheSame) {
    const IapShopConfig& builtIn = IapShopConfig::DefaultIapShopConfig();
    std::string error;
    const std::optional<IapShopConfig> read = IapShopConfig::Parse(builtIn.ToJson().Write(), &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, builtIn);
    // The fourteen offers are the three headings, two daily offers, three bundle cards and six
    // packs that the layout test below lists for this catalogue.
    EXPECT_EQ(builtIn.Offers.size(), 14u);
    EXPECT_EQ(builtIn.IapProducts.size(), 10u);
    EXPECT_EQ(builtIn.FindProduct(std::string(IapShopConfig::PackageId) + ".1.nothing"), nullptr);
    // In turn: text that is not JSON, an array where an object belongs, offers given as an object
    // instead of a list, and a slot size out of range. Parse returns an empty optional for them.
    for (const char* broken : {"{broken", "[]", R"({"Offers":{}})", R"({"Slots":[{"Id":"a","Size":9}]})"}) {
        EXPECT_FALSE(IapShopConfig::Parse(broken, &error).has_value()) << broken;
    }
    // Letters, digits, a hyphen and an underscore pass; a slash or an empty name does not. Heading
    // images such as "Shop/HeaderDaily" contain a slash and still parse, so this check is narrower
    // than what ImageResourceId accepts.
    for (const auto& [name, plain] : std::vector<std::pair<std::string, bool>>{
             {"IapIconXS", true}, {"../etc/passwd", false}, {"a/b", false}, {"", false}, {"Icon-2_b", true}}) {
        EXPECT_EQ(IapShopConfig::IsCheckedName(name), plain) << name;
    }
}

// In the remote catalogue "small" opens a pack row, "gone" has no product entry and "huge" names a
// slot that is not defined. The second heading comes before "medium", yet "medium" still joins
// "small" in the open row, which therefore stands ahead of that heading.
TEST(ShopCatalogueTest, TheLayoutWalkPlacesHeadingsRowsAndCardsAndLeavesOutWhatItCannotFind) {
    const std::string remote = R"({"Slots":[{"Id":"h","Size":6},{"Id":"p","Size":0},{"Id":"s","Size":1}],
        "Offers":[{"ProductId":null,"IapShopSlotId":"h","ImageResourceId":"Shop/HeaderPrismPacks"},
                  {"ProductId":"com.velmora.game.1.small","IapShopSlotId":"p","ImageResourceId":"IapIconS"},
                  {"ProductId":"com.velmora.game.1.gone","IapShopSlotId":"p","ImageResourceId":"IapIconS"},
                  {"ProductId":"com.velmora.game.1.huge","IapShopSlotId":"nowhere","ImageResourceId":"IapIconHuge"},
                  {"ProductId":null,"IapShopSlotId":"h","ImageResourceId":"Shop/HeaderSpecials"},
                  {"ProductId":"com.velmora.game.1.medium","IapShopSlotId":"p","ImageResourceId":"IapIconM"},
                  {"ProductId":"com.velmora.game.1.safe","IapShopSlotId":"s","ImageResourceId":"IapIconSafe"}],
        "IapProducts":[{"ProductId":"com.velmora.game.1.small","RewardModels":[{"RewardType":1,"NumValue":10}]},
                       {"ProductId":"com.velmora.game.1.medium","RewardModels":[]},
                       {"ProductId":"com.velmora.game.1.safe","RewardModels":[]}]})";
    const std::optional<IapShopConfig> remoteConfig = IapShopConfig::Parse(remote, nullptr);
    ASSERT_TRUE(remoteConfig.has_value());
    struct Case {
        const char* what;
        // Points at a configuration owned elsewhere, so remoteConfig must live as long as the
        // cases do.
        const IapShopConfig* config;
        bool starterBought;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"built in",
         &IapShopConfig::DefaultIapShopConfig(),
         false,
         {"heading Shop/HeaderDaily", "dailies daily daily", "heading Shop/HeaderSpecials", "card starter", "card safe",
          "card adsfreeboosts", "heading Shop/HeaderPrismPacks", "packs extrasmall small medium",
          "packs large extralarge huge"}},
        {"built in, starter bought",
         &IapShopConfig::DefaultIapShopConfig(),
         true,
         {"heading Shop/HeaderDaily", "dailies daily daily", "heading Shop/HeaderSpecials", "card safe",
          "card adsfreeboosts", "heading Shop/HeaderPrismPacks", "packs extrasmall small medium",
          "packs large extralarge huge"}},
        // A row not full keeps its cards, also after the heading that follows it; the unknown product and slot
        // are left out.
        {"remote",
         &*remoteConfig,
         false,
         {"heading Shop/HeaderPrismPacks", "packs small medium", "heading Shop/HeaderSpecials", "card safe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(IapShopLayout::Walk(*c.config, c.starterBought)), c.lines);
    }
}

// The sale that starts first is the current one, whatever its place in the list: "early" is second
// in the JSON but is reported first. The times are passed in by hand, so the result does not
// depend on the real clock.
TEST(BoostItemSaleTest, TheCurrentSaleAndTheStatusChangesFollowTheServerTime) {
    const std::string config = R"({"Sales":[
        {"Id":"late","AnnouncementTimestamp":100,"StartTimestamp":300,"EndTimestamp":400,"Text":"Late","Entries":[]},
        {"Id":"early","AnnouncementTimestamp":150,"StartTimestamp":200,"EndTimestamp":250,"Text":"Early",
         "Entries":[{"BoostType":"ItemGhostSpark","SaleCost":15}]}]})";
    const std::optional<Service::Sales::BoostItemSalesConfig> sales =
        Service::Sales::BoostItemSalesConfig::Parse(config, nullptr);
    ASSERT_TRUE(sales.has_value());
    struct Case {
        int64_t now;
        std::vector<std::string> raised;
        std::vector<int64_t> changeTimes;
    };
    // The change times hold the next step of each sale, in the order of the configuration. At 160
    // "late" is already announced and waits for its start at 300, while "early" waits for its
    // start at 200. At 260 "late" is raised again with the same status as at 250, so listeners
    // must accept repeated events.
    const Case cases[] = {
        {90, {"Scheduled early"}, {100, 150}},
        {160, {"Announcement early"}, {300, 200}},
        {220, {"Active early"}, {300, 250}},
        // An end equal to now is over, though its change time is kept until it has passed.
        {250, {"Ended early", "Announcement late"}, {300, 250}},
        {260, {"Announcement late"}, {300}},
        {410, {"Ended late"}, {}},
    };
    // One controller goes through all the cases in order, so a case also depends on the state the
    // earlier ones left behind.
    Service::Sales::BoostItemSalesControllerImpl controller([] { return int64_t{0}; });
    std::vector<std::string> raised;
    // The address of the local list serves as the listener's key. The status names are indexed by
    // the enumeration's value and must keep its order.
    EventBus::OnBoostItemSaleUpdated.Add(&raised, [&raised](BoostItemSaleStatus status, std::string_view id) {
        const char* names[] = {"Undetermined", "Scheduled", "Announcement", "Active", "Ended"};
        raised.push_back(std::string(names[static_cast<int>(status)]) + " " + std::string(id));
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        raised.clear();
        controller.ProcessConfig(sales, c.now);
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(controller.ChangeTimes(), c.changeTimes);
    }
    raised.clear();
    controller.ProcessConfig(std::nullopt, 500);
    EXPECT_TRUE(raised.empty()) << "no configuration changes nothing";
    // The listener captures a local by reference, so it has to leave the bus before this function
    // returns.
    EventBus::OnBoostItemSaleUpdated.Remove(&raised);
}

TEST(BoostItemSaleTest, TheBadgeTellsTheShareSaved) {
    struct Case {
        int saleCost;
        int cost;
        std::string text;
    };
    // The saving is rounded to the nearest whole percent: 10 instead of 30 saves 66.67, shown as
    // 67. Equal prices still give a text, "-0%", not an empty one.
    for (const Case& c : {Case{15, 20, "-25%"}, Case{10, 30, "-67%"}, Case{0, 20, "-100%"}, Case{20, 20, "-0%"}}) {
        EXPECT_EQ(BoostItemView::DiscountText(c.saleCost, c.cost), c.text) << c.saleCost << "/" << c.cost;
    }
}

// The game services' two sign-ins, counted.
class CountingSocial final : public Game::SocialController {
public:
    void Authenticate() override { ++automatic; }
    void GameServicesManuallyAuthenticate() override { ++manual; }
    bool IsAuthenticated() const override { return false; }
    // Reports are dropped and the callback is not called, so a test must not wait for it.
    void ReportAchievement(const std::string&, int, std::function<void(bool)>) override {}

    int automatic = 0;
    int manual = 0;
};

// Replaces the purchase, sale and social services on top of the main-screen fixture. The root is
// handed plain pointers to these members, which stay alive until the fixture itself is destroyed,
// after TearDown.
class MarketplaceScreensTest : public MainScreenPictureFixture {
protected:
    void SetUp() override {
        MainScreenPictureFixture::SetUp();
        auto made = std::make_unique<Service::InAppPurchases::StandInStore>(TestOutput::Folder() / "store",
                                                                            Service::InAppPurchases::StoreSetting{});
        // The controller takes over ownership of the store; the fixture keeps only the controller
        // and drives it through UpdateLoop.
        iap = std::make_unique<Service::InAppPurchases::IapControllerImpl>(std::move(made));
        root.Use<Service::InAppPurchases::IapController>(Service::InAppPurchases::IapController::Instance, iap.get());
        root.Use<Service::Sales::BoostItemSalesController>(Service::Sales::BoostItemSalesController::Instance, &sales);
        root.Use<Game::SocialController>(Game::SocialController::Instance, &social);
        Frame();
    }
    // The shop page, laid out once the store is set up.
    UI::Marketplace::IapShop::IapShopView* OpenShop() {
        ui->ShowIapShop();
        Frame();
        // The page stays covered until the store is set up, which these two update passes achieve;
        // the frame after them lets the page lay itself out. A null result means there is no shop
        // page or it is still covered, so callers assert on it first.
        iap->UpdateLoop();
        iap->UpdateLoop();
        Frame();
        UI::Marketplace::IapShop::IapShopView* shop = UI::Marketplace::MarketplacePopup::Current()->Shop();
        return shop != nullptr && shop->IsLaidOut() ? shop : nullptr;
    }
    void TearDown() override {
        // The popup is closed and given a frame while the screen and the replaced services still
        // exist; only then does the base fixture take the screen down.
        UI::Marketplace::MarketplacePopup::HideMarketplacePopup();
        Frame();
        MainScreenPictureFixture::TearDown();
    }
    // A sale of the ghost-spark and drill items around the server's now, in the given phase.
    void Sale(BoostItemSaleStatus phase) {
        const int64_t now = Service::TimeController::Instance().GetServerTimestamp();
        // Only Active puts the start in the past, 60 seconds ago. Any other phase starts an hour
        // ahead, and as the announcement lies 120 seconds back, the sale is then in its
        // announcement. Scheduled and Ended cannot be produced this way.
        const int64_t start = phase == BoostItemSaleStatus::Active ? now - 60 : now + 3600;
        const std::string config =
            R"({"Sales":[{"Id":"spring","AnnouncementTimestamp":)" + std::to_string(now - 120) +
            R"(,"StartTimestamp":)" + std::to_string(start) + R"(,"EndTimestamp":)" + std::to_string(now + 7200) +
            R"(,"Text":"Spring sale <b>now</b>","Entries":[{"BoostType":"ItemSparkDrill","SaleCost":15},
               {"BoostType":"ItemGhostSpark","SaleCost":10},{"BoostType":"SpeedUp","SaleCost":1}]}]})";
        // Processing the configuration raises the sale event, so a tab that is already open
        // follows without being reopened.
        sales.ProcessConfig(Service::Sales::BoostItemSalesConfig::Parse(config, nullptr), now);
    }

    std::unique_ptr<Service::InAppPurchases::IapControllerImpl> iap;
    // The clock handed in stays at 0; the time that counts for a sale is the one given to
    // ProcessConfig.
    Service::Sales::BoostItemSalesControllerImpl sales{[] { return int64_t{0}; }};
    CountingSocial social;
};

// Keeps the address of the first popup and compares it after each switch. The last of the three
// calls returns to the tab the popup was opened with, so going back to an earlier tab is covered
// as well.
TEST_F(MarketplaceScreensTest, AnOpenMarketplaceSwitchesItsTabInsteadOfBeingBuiltAgain) {
    ui->ShowPermanentUpgrades();
    Frame();
    UI::Marketplace::MarketplacePopup* open = UI::Marketplace::MarketplacePopup::Current();
    ASSERT_NE(open, nullptr);
    // The top panel's shop button, the enhancements tile and the boost items, in turn, over the open popup.
    for (void (UI::UIController::*show)() : {&UI::UIController::ShowIapShop, &UI::UIController::ShowBoostItems,
                                             &UI::UIController::ShowPermanentUpgrades}) {
        (ui->*show)();
        Frame();
        EXPECT_EQ(UI::Marketplace::MarketplacePopup::Current(), open);
        EXPECT_FALSE(open->IsDestroyed());
        EXPECT_TRUE(open->GetGameObject().ActiveInHierarchy());
    }
    // One back press closes it: it is on the back stack once.
    ui->OnBackButton();
    Frame();
    EXPECT_EQ(UI::Marketplace::MarketplacePopup::Current(), nullptr);
}

// Lets a test change the sign-in state while the screen is open. CurrentUser stays null even when
// signed in, so the prompt has to follow IsSignedIn alone.
class SwitchableAuth final : public Service::AuthController {
public:
    bool IsSignedIn() const override { return signedIn; }
    const Platform::AuthUser* CurrentUser() const override { return nullptr; }
    void Authenticate() override {}
    void UpdateLoop(int64_t) override {}
    bool signedIn = false;
};

// The first object of that name under root.
const Platform::GameObject* Named(const Platform::GameObject& root, const std::string& name) {
    // Searches depth first: a match deep inside the first child wins over a direct second child.
    // The root's own name is not compared, and null means that nothing matched.
    for (const auto& child : root.Children()) {
        if (child->Name() == name) {
            return child.get();
        }
        if (const Platform::GameObject* found = Named(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

TEST_F(MarketplaceScreensTest, TheSignInPromptIsDecidedEachTimeThePageShowsAndAHiddenMessageLeavesNoGap) {
    SwitchableAuth auth;
    // Registered before the shop opens, because the page decides about the prompt when it shows.
    root.Use(Service::AuthController::Instance, &auth);
    auto* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->AuthenticationView(), nullptr);
    EXPECT_TRUE(shop->AuthenticationView()->ActiveSelf()) << "signed out: the prompt shows";
    const Platform::GameObject* support = Named(shop->GetGameObject(), "SupportMessage");
    const Platform::GameObject* developer = Named(shop->GetGameObject(), "DeveloperMessage");
    ASSERT_TRUE(support != nullptr && developer != nullptr);
    const auto topOf = [](const Platform::GameObject& object) {
        // RectTransform::Of needs a non-const object, hence the cast; the bounds are only read.
        return Platform::Ui::RectTransform::Of(const_cast<Platform::GameObject&>(object)).WorldBounds().YMax();
    };
    // The distance between the tops of two neighbouring messages, with y growing upwards. With
    // tops at 500 and 400 the step is 100, so once the prompt is gone the support message should
    // stand at 500.
    const float step = topOf(*developer) - topOf(*support);
    ASSERT_GT(step, 0.0f);
    const float supportTop = topOf(*support);

    // Signed in meanwhile: the next time the page shows, the prompt is gone and the messages close up.
    auth.signedIn = true;
    // Going to another tab and back makes the page show again. The shop must be the same object
    // afterwards, which proves that the prompt was decided anew and not merely built anew.
    ui->ShowBoostItems();
    Frame();
    ui->ShowIapShop();
    Frame();
    ASSERT_EQ(UI::Marketplace::MarketplacePopup::Current()->Shop(), shop);
    EXPECT_FALSE(shop->AuthenticationView()->ActiveSelf());
    EXPECT_NEAR(topOf(*support), supportTop + step, 0.5f);

    // The developers' message hidden: the support message takes its place at once.
    const float developerTop = topOf(*developer);
    // The developers' message has moved up since the first measurement, so its top was read again
    // just before this call hides it.
    shop->OnHideDeveloperMessageButton();
    Frame();
    EXPECT_FALSE(developer->ActiveSelf());
    EXPECT_NEAR(topOf(*support), developerTop, 0.5f);
}

// Presses the button through its click event, so its connection to the handler is tested too. Two
// separate counters tell the manual sign-in from the automatic one.
TEST_F(MarketplaceScreensTest, TheSignInPromptsButtonStartsTheGameServicesSignInByHand) {
    auto* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->AuthenticationView(), nullptr) << "signed out: the prompt shows";
    const Platform::Ui::Button* button = shop->AuthenticationButton();
    ASSERT_NE(button, nullptr);
    const auto* label = button->GetGameObject().Find("Text")->GetComponent<Platform::Ui::Label>();
    std::string platform = "<b>";
    platform += Texts::THIRD_PARTY_AUTH_PLATFORM;
    platform += "</b>";
    EXPECT_NE(label->Text().find(platform), std::string::npos) << label->Text();
    // A brace left in the text would mean that the placeholder for the platform's name was not
    // filled in.
    EXPECT_EQ(label->Text().find('{'), std::string::npos) << label->Text();
    shop->AuthenticationButton()->onClick.Invoke();
    EXPECT_EQ(social.manual, 1);
    EXPECT_EQ(social.automatic, 0) << "the interactive sign-in, not the silent one";
}

// Opens the details of the three bundle cards one after another in the same generic popup and
// compares the data it was given. The popup is hidden between cases, so a button that does nothing
// cannot pass on the previous card's data.
TEST_F(MarketplaceScreensTest, EachBundleCardsInfoButtonOpensItsDetailsAndPackCardsHaveNone) {
    auto* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    const Game::Persistence::MetaState& meta = *Game::Persistence::MetaState::Instance;
    const std::string package = std::string(IapShopConfig::PackageId) + ".1.";
    const auto* starter = IapShopConfig::DefaultIapShopConfig().FindProduct(package + "starter");
    ASSERT_NE(starter, nullptr);
    std::string details = "Everything to get going: ";
    details += UI::Marketplace::IapShop::IapOfferView::StarterProductsText(*starter);
    struct Case {
        std::string product;
        std::string title;
        // True for a title given as finished text, as with the starter bundle; false for one given
        // as a text key, as with the other two.
        bool titleExplicit;
        std::string text;
    };
    const Case cases[] = {
        {"starter", "Starter Bundle", true, details},
        {"safe", "ShopProduct/" + package + "safe.title", false, Texts::IapShopSafeOfferInfoText(meta)},
        {"adsfreeboosts", "ShopProduct/" + package + "adsfreeboosts.title", false,
         Texts::IapShopAdsFreeBoostOfferInfoText(meta)},
    };
    UI::GenericPopupV2::GenericPopupView& popup = *ui->GenericPopupView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        auto* card = shop->CardOf(package + c.product);
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->InfoButton()->GetGameObject().ActiveSelf());
        card->InfoButton()->onClick.Invoke();
        Frame();
        ASSERT_TRUE(popup.IsShowing());
        const auto& shown = *popup.ShownData();
        EXPECT_EQ(shown.Title, c.title);
        EXPECT_EQ(shown.IsExplicit, c.titleExplicit);
        ASSERT_EQ(shown.ContentData.size(), 1u);
        // The popup holds its content through a base type, so the cast also checks the kind:
        // anything other than a text entry gives null and ends the test.
        const auto* text =
            dynamic_cast<const UI::GenericPopupV2::GenericPopupContentTextData*>(shown.ContentData.front().get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Text, c.text);
        EXPECT_TRUE(text->IsExplicit);
        ASSERT_EQ(shown.ButtonData.size(), 1u);
        EXPECT_EQ(shown.ButtonData.front()->Label, "Main/ButtonBack");
        EXPECT_EQ(shown.ButtonData.front()->Callback, nullptr) << "the button only closes";
        popup.Hide();
        Frame();
        EXPECT_FALSE(popup.IsShowing());
    }
    // A pack card does have the button object, but inactive, so it can be looked up here without a
    // null check.
    EXPECT_FALSE(shop->CardOf(package + "small")->InfoButton()->GetGameObject().ActiveSelf());
}

// Does the steps of OpenShop by hand, because it has to look at the page between opening it and
// setting up the store.
TEST_F(MarketplaceScreensTest, TheShopPageShowsTheCataloguesCardsWithTheStoresPrices) {
    ui->ShowIapShop();
    Frame();
    auto* shop = UI::Marketplace::MarketplacePopup::Current()->Shop();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->IsLaidOut()) << "covered until the store is set up";
    iap->UpdateLoop();
    iap->UpdateLoop();
    Frame();
    ASSERT_TRUE(shop->IsLaidOut());
    const auto* small = shop->CardOf(std::string(IapShopConfig::PackageId) + ".1.small");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->PriceText()->Text(), "$4.99");
    EXPECT_NE(small->Icon()->sprite, nullptr);
    // Three bundle cards and six packs; the two daily offers are not counted among these cards.
    EXPECT_EQ(shop->Cards().size(), 9u);
    Run(0.3);
    ScreenPicture::Of(*canvas).Save("shop-page.png");
}

// Takes one open tab through announcement, active sale and end. The row found during the
// announcement is used to the end, so the rows must survive being reordered.
TEST_F(MarketplaceScreensTest, DuringASaleItsItemsLeadAtSalePricesAndOnlyThen) {
    Game::Persistence::MetaState::Instance->Premium = 100;
    Sale(BoostItemSaleStatus::Announcement);
    ui->ShowBoostItems();
    Frame();
    UI::Marketplace::BoostItemsTab* tab = UI::Marketplace::MarketplacePopup::Current()->BoostItems();
    ASSERT_NE(tab, nullptr);
    // The items in catalogue order, and that order without the two on sale.
    std::vector<std::string> items;
    // The expected order is taken from the model list, so adding an item to the catalogue does not
    // break this test.
    for (const Game::BoostModel* model : Game::BoostModel::ItemBoostModels()) {
        items.emplace_back(Game::ToString(model->Type));
    }
    std::vector<std::string> regular = items;
    std::erase(regular, "ItemSparkDrill");
    std::erase(regular, "ItemGhostSpark");
    std::vector<std::string> shown{"SaleBanner"};
    // While the sale is only announced, the banner is added on top and the items below keep their
    // usual order.
    shown.insert(shown.end(), items.begin(), items.end());
    EXPECT_EQ(tab->ShownOrder(), shown);
    BoostItemView* drill = tab->RowOf("ItemSparkDrill");
    EXPECT_EQ(drill->Price(), drill->Model()->Cost) << "the announcement keeps the normal prices";

    Sale(BoostItemSaleStatus::Active);
    // The two sale items follow the order of the sale's entries. Its third entry, SpeedUp, has no
    // row in this tab and is passed over.
    shown = {"SaleBanner", "HeaderSaleItems", "ItemSparkDrill", "ItemGhostSpark", "HeaderRegularItems"};
    shown.insert(shown.end(), regular.begin(), regular.end());
    EXPECT_EQ(tab->ShownOrder(), shown) << "the sale's order; an entry without an item row takes no place";
    EXPECT_EQ(drill->Price(), 15);
    EXPECT_TRUE(drill->Badge()->ActiveSelf());
    // Buys at the sale price: 100 - 15 leaves 85.
    drill->OnBuyButton();
    EXPECT_EQ(Game::Persistence::MetaState::Instance->Premium, 85);
    Run(0.3);
    ScreenPicture::Of(*canvas).Save("boost-items-tab.png");

    // Raised straight on the bus while the controller still holds the running sale, so the tab has
    // to go by the status in the event. Order, price and badge are back at once, without a frame
    // in between.
    EventBus::BoostItemSaleUpdated(BoostItemSaleStatus::Ended, "spring");
    EXPECT_EQ(tab->ShownOrder(), items);
    EXPECT_EQ(drill->Price(), drill->Model()->Cost);
    EXPECT_FALSE(drill->Badge()->ActiveSelf());
}

} // namespace
