/*
 * Compares the rows of the upgrades tab with the offers the installed controller gives for the
 * same game state. MakeTab builds the canvas and the tab and runs one frame; the helpers that read
 * or tap rows need it first, since canvas and tab are null until then. Tests write the game state
 * directly and tell the tab through an EventBus event, or tap a button through a pointer
 * dispatcher. Row changes are read after another Frame, while the scroll reset on a state switch
 * is read at once.
 */
#include "UI/Upgrades/TabUpgrades.h"
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/Calculate.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/UpgradeController.h"
#include "Game/UpgradeLevels.h"
#include "Game/UpgradeModel.h"
#include "Platform/Device/PointerEvent.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/ScreenPicture.h"
#include "UI/UiBuild.h"
#include "UI/UiFixture.h"
#include "UI/Upgrades/UpgradeView.h"

#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

using Game::UpgradeController;
using UI::Upgrades::UpgradeView;

// The upgrades tab in a 1080 x 410 content area at the bottom of a canvas, over a running game and the upgrade
// controller.
class TabUpgradesTest : public UiFixture {
protected:
    // Offers reads through UpgradeController::Instance, so the fixture's own controller is
    // installed before a test body runs. The price texts compared later come from Game::Format,
    // which is initialized here too.
    void SetUp() override {
        UiFixture::SetUp();
        Game::Format::Initialize();
        upgrades.Attach();
        env.Install(UpgradeController::Instance, &upgrades);
    }

    Game::GameState& State() { return env.State(); }
    UI::Upgrades::TabUpgrades& MakeTab() {
        canvas = &Platform::Ui::UiObjects::CreateCanvas(GetScene(), "MainScreen");
        Platform::GameObject& content =
            UI::UiBuild::Rect(canvas->GetGameObject(), "Content", {1080.0f, 410.0f}, {0.0f, -735.0f}).GetGameObject();
        tab = &UI::Upgrades::TabUpgrades::Create(content);
        Frame();
        return *tab;
    }
    // The index is not checked here; callers keep it between 0 and NumRows - 1.
    UpgradeView& Row(int i) { return *tab->UpgradeViews()[static_cast<std::size_t>(i)].Get(); }
    int ShownRows() {
        int shown = 0;
        for (int i = 0; i < UI::Upgrades::TabUpgrades::NumRows; ++i) {
            shown += Row(i).GetGameObject().ActiveSelf() ? 1 : 0;
        }
        return shown;
    }
    // Every level of every run upgrade bought, except the last `open` levels of `keep`.
    void BuyAllBut(const Game::UpgradeModel* keep, int open) {
        // Levels count from 0: with MaxLevel 5 and open 2, levels 0, 1 and 2 are bought and 3 and
        // 4 stay on offer. open must not exceed MaxLevel, as a negative count would become a huge
        // vector size. A null keep matches no model, so everything is bought.
        for (const Game::UpgradeModel* model : Game::UpgradeModel::Models()) {
            const int bought = model == keep ? model->MaxLevel - open : model->MaxLevel;
            std::vector<int> levels(static_cast<std::size_t>(bought));
            std::iota(levels.begin(), levels.end(), 0);
            // Replaces the whole entry, so an earlier call leaves nothing behind. No event is
            // raised here; the caller has to announce the change.
            State().UpgradesV2[model->UpgradeType] = Game::UpgradeLevels(levels);
        }
    }
    // Down and Up share pointer id 1 and one point, which makes them a click and not a drag. The
    // dispatcher works in canvas coordinates, hence the conversion from the world centre, and it
    // is new for each tap, so no press carries over.
    void Tap(const Platform::Component& widget) {
        Platform::Ui::PointerDispatcher pointers(*canvas);
        const Platform::Vec2 at =
            widget.GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Center();
        pointers.Handle({Platform::PointerPhase::Down, 1, canvas->WorldToCanvas(at)});
        pointers.Handle({Platform::PointerPhase::Up, 1, canvas->WorldToCanvas(at)});
        Frame();
    }
    // The model pointers are kept as they are, so a test can compare a row's model with them by
    // identity.
    static std::vector<std::pair<const Game::UpgradeModel*, int>> Offers() {
        std::vector<std::pair<const Game::UpgradeModel*, int>> offers;
        for (const auto& offer : UpgradeController::Instance->GetAvailableUpgrades()) {
            offers.emplace_back(offer.UpgradeModel, offer.UpgradeLevel);
        }
        return offers;
    }

    Fakes::GameTestEnvironment env;
    // Install receives the address of this member, so the controller lives as long as the fixture.
    UpgradeController upgrades;
    Platform::Ui::Canvas* canvas = nullptr;
    UI::Upgrades::TabUpgrades* tab = nullptr;
};

TEST_F(TabUpgradesTest, RowsShowTheCheapestOffersInOrderWithTitlePriceAndButton) {
    State().Money = 5000.0;
    MakeTab();
    const auto offers = Offers();
    // Guards the indexing below, which reads offers 0 to 9.
    ASSERT_EQ(offers.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        UpgradeView& row = Row(i);
        const auto& [model, level] = offers[static_cast<std::size_t>(i)];
        ASSERT_EQ(row.UpgradeModel(), model);
        EXPECT_EQ(row.UpgradeLevel(), level);
        // The price is the model's cost passed through Calculate::UpgradeCost, not the bare cost
        // of the level.
        const double price = Game::Calculate::UpgradeCost(model->Cost(level));
        EXPECT_DOUBLE_EQ(row.CostsForNextLevel(), price);
        EXPECT_EQ(row.TitleText()->Text(), model->Title(level));
        EXPECT_EQ(row.DescriptionText()->Text(), model->Description(level));
        EXPECT_EQ(row.ButtonText()->Text(), "UPGRADE " + Game::Format::Money(price));
        // A price equal to the money counts as affordable.
        EXPECT_EQ(row.Button()->Interactable(), price <= 5000.0);
        if (i > 0) {
            EXPECT_LE(Row(i - 1).CostsForNextLevel(), price) << "cheapest first";
        }
    }
    // The new run's cheapest offer costs 3000 (damage level 0); the money covers it and not every row.
    EXPECT_TRUE(Row(0).Button()->Interactable());
    // Together with the check on row 0 this proves that both outcomes of the price comparison
    // occur among the ten rows.
    EXPECT_FALSE(Row(9).Button()->Interactable());
}

TEST_F(TabUpgradesTest, RowsWithoutAnOfferAreHidden) {
    const Game::UpgradeModel* speed = Game::UpgradeModel::GetUpgradeModel("bsmi");
    // With a null model BuyAllBut would buy out everything, and the later cases would fail with a
    // misleading row count.
    ASSERT_NE(speed, nullptr);
    struct Case {
        int open; // levels of the speed upgrade left to buy; everything else is bought out
        int shown;
    };
    MakeTab();
    // The cases run on one tab and grow from 0 to 4 open levels, so rows hidden in one case also
    // have to come back in the next.
    for (const Case& c : std::vector<Case>{{0, 0}, {2, 2}, {4, 4}}) {
        SCOPED_TRACE(c.open);
        BuyAllBut(speed, c.open);
        EventBus::UpgradesChanged("");
        Frame();
        EXPECT_EQ(ShownRows(), c.shown);
        for (int i = 1; i < c.shown; ++i) {
            EXPECT_EQ(Row(i).UpgradeModel(), speed);
            EXPECT_EQ(Row(i).UpgradeLevel(), Row(i - 1).UpgradeLevel() + 1) << "successive levels, the cheaper first";
        }
    }
}

TEST_F(TabUpgradesTest, TappingARowBuysItAndTheRowsAreSortedAgain) {
    State().Money = 1e9;
    MakeTab();
    // Copied before the tap, because row 0 shows another offer afterwards.
    const auto [bought, level] = std::pair{Row(0).UpgradeModel(), Row(0).UpgradeLevel()};
    const double price = Row(0).CostsForNextLevel();

    Tap(*Row(0).Button());
    EXPECT_DOUBLE_EQ(State().Money, 1e9 - price);
    ASSERT_TRUE(State().UpgradesV2.contains(bought->UpgradeType));
    EXPECT_TRUE(State().UpgradesV2.at(bought->UpgradeType).HasPurchasedUpgradeLevel(level));
    // Asked for after the purchase, so the expected order already includes whatever the bought
    // level opened up.
    const auto offers = Offers();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Row(i).UpgradeModel(), offers[static_cast<std::size_t>(i)].first) << i;
        EXPECT_EQ(Row(i).UpgradeLevel(), offers[static_cast<std::size_t>(i)].second) << i;
        // The same upgrade may still be listed with another level; just the pair of model and
        // level must be gone.
        EXPECT_FALSE(Row(i).UpgradeModel() == bought && Row(i).UpgradeLevel() == level) << "the bought level is gone";
    }
}

TEST_F(TabUpgradesTest, AnUnaffordableRowNeitherBuysNorAnnounces) {
    State().Money = 10.0;
    MakeTab();
    int announced = 0;
    EventBus::OnUpgradesChanged.Add(this, [&](std::string_view) { ++announced; });
    int called = 0;
    // Gives row 0 its own offer again, this time with a callback that counts its calls.
    Row(0).Initialize({Row(0).UpgradeModel(), Row(0).UpgradeLevel(), 0.0}, [&](UpgradeView&) { ++called; });

    EXPECT_FALSE(Row(0).Button()->Interactable());
    // Calling the handler directly bypasses the disabled button, so the row itself has to check
    // the money.
    Row(0).OnButtonClick();
    EXPECT_DOUBLE_EQ(State().Money, 10.0);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(called, 0) << "the purchase callback runs only before a purchase that can be paid";
    EXPECT_TRUE(State().UpgradesV2.empty());
    // The handler captures the local counter by reference, so it must be removed before the test
    // returns.
    EventBus::OnUpgradesChanged.Remove(this);
}

TEST_F(TabUpgradesTest, MoneyChangesUpdateTheButtonsOncePerFrame) {
    State().Money = 0.0;
    MakeTab();
    EXPECT_FALSE(Row(0).Button()->Interactable());
    // Exactly the price, the smallest amount that enables the button.
    State().Money = Row(0).CostsForNextLevel();
    EventBus::MoneyChanged(State().Money, false);
    EXPECT_FALSE(Row(0).Button()->Interactable()) << "not before the frame's refresh";
    Frame();
    EXPECT_TRUE(Row(0).Button()->Interactable());
}

TEST_F(TabUpgradesTest, ASwitchOfGameStateScrollsBackToTheFirstRow) {
    MakeTab();
    Platform::Ui::ScrollRect& scroll = *tab->GetScrollRect();
    scroll.SetNormalizedPosition({1.0f, 0.0f});
    EXPECT_GT(scroll.NormalizedPosition().x, 0.99f) << "ten rows do not fit, so the tab scrolls";
    // No Frame follows, so the scroll position has to be reset while the event is being handled.
    EventBus::GameStateSwitched();
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().x, 0.0f);
}

TEST_F(TabUpgradesTest, ScreenshotShowsTheRowsSideBySideWithTheirButtons) {
    State().Money = 5000.0;
    MakeTab();
    canvas->SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);

    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("upgrades-tab.png");

    auto bounds = [](const Platform::Component& widget) {
        return widget.GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
    };
    // The affordable first row's button in its own colour; the unaffordable second one dimmed.
    const Platform::Ui::UiRect first = bounds(*Row(0).Button());
    // Sampled 8 units in from the left edge at mid-height, to hit the button's face and not its
    // label.
    const uint8_t* buy = picture.At({first.x + 8.0f, first.Center().y});
    EXPECT_NEAR(buy[0], 51, 8);
    EXPECT_NEAR(buy[1], 140, 8);
    EXPECT_NEAR(buy[2], 217, 8);
    const Platform::Ui::UiRect second = bounds(*Row(1).Button());
    const uint8_t* dimmed = picture.At({second.x + 8.0f, second.Center().y});
    // The full colour has about 217 in this channel, so a value below 180 is clearly darker.
    EXPECT_LT(dimmed[2], 180);
    // The title of the first row is drawn in light glyphs.
    const Platform::Ui::UiRect title = bounds(*Row(0).TitleText());
    EXPECT_GT(picture.BrightPixelsIn(title, 600), 30);
    // Between two rows the screen behind the tab shows through.
    const Platform::Ui::UiRect row = bounds(Row(0));
    const uint8_t* gap = picture.At({row.XMax() + 5.0f, row.Center().y});
    EXPECT_NEAR(gap[0], 200, 4);
    EXPECT_NEAR(gap[1], 60, 4);
}

} // namespace
