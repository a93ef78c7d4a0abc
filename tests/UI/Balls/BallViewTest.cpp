/*
 * Checks the rows of the sparks tab in two ways: through static functions that turn the game state
 * into a look, and through a built tab whose buttons are pressed by pointer events. A test first
 * writes spark counts, money and upgrades into the environment's state, then makes the tab, then
 * taps and reads back both the state and the labels. Tests that buy or merge by tapping also put a
 * real field in place before the tab is made. Built rows do not notice a direct write to the
 * state, so such a write is followed by the matching EventBus call and a frame.
 */
#include "UI/Balls/BallView.h"
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/Ball.h"
#include "Game/BallModel.h"
#include "Game/FieldController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Library/ColorExtensions.h"
#include "Platform/Device/PointerEvent.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/Slider.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/Balls/TabBalls.h"
#include "UI/LongPressButton.h"
#include "UI/ScreenPicture.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"
#include "UI/UiFixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Game::Comforts::ComfortLevelUpMode;
using UI::Balls::BallView;

// The sparks tab in a 1080 x 410 content area at the bottom of a canvas, over a running game state.
class BallViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Expected prices are built with Game::Format::Money, so the formatter has to be ready
        // before a test body runs.
        Game::Format::Initialize();
    }

    Game::GameState& State() { return env.State(); }
    // Unlocked merge levels 0 to highest, with these spark counts.
    void SetSparks(std::vector<int> counts, int highestUnlocked) {
        // Brings the list to six levels, so a test can name just the lowest ones: {4, 2} becomes
        // {4, 2, 0, 0, 0, 0}.
        counts.resize(6, 0);
        State().CurrentBalls = counts;
        State().UnlockedMergeLevels.clear();
        for (int level = 0; level <= highestUnlocked; ++level) {
            State().UnlockedMergeLevels.push_back(level);
        }
        // Comes last, when both the counts and the list of unlocked levels are in place.
        State().ResetHighestBallMergeLevel();
    }

    // Call SetSparks first. Which rows are shown is settled from the state when the tab is made or
    // a level starts, so counts changed later do not bring up a new row by themselves.
    UI::Balls::TabBalls& MakeTab() {
        canvas = &Platform::Ui::UiObjects::CreateCanvas(GetScene(), "MainScreen");
        Platform::GameObject& content =
            UI::UiBuild::Rect(canvas->GetGameObject(), "Content", {1080.0f, 410.0f}, {0.0f, -735.0f}).GetGameObject();
        tab = &UI::Balls::TabBalls::Create(content);
        Frame();
        return *tab;
    }
    // A real field (not started on a level), so that bought sparks and merges go the whole way.
    Game::FieldController& MakeField() {
        GetScene().Instantiate(
            "Field", nullptr,
            [&](Platform::GameObject& object) { field = &object.AddComponent<Game::FieldController>(); }, false);
        // Nothing hands the field to the tab, so it is put into the static Instance, where the
        // game's code can reach it.
        env.Install(Game::FieldController::Instance, field);
        return *field;
    }
    // Needs a tab from MakeTab and a level from 0 to 5. Outside that range GetBallView gives null,
    // which is dereferenced here.
    BallView& Row(int level) { return *tab->GetBallView(level); }
    Platform::Vec2 CentreOf(const Platform::Component& widget) {
        return widget.GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Center();
    }
    void Press(const Platform::Component& widget) {
        // The dispatcher works in canvas coordinates while widget bounds are in world space, so
        // the centre is converted first.
        pointers().Handle({Platform::PointerPhase::Down, 1, canvas->WorldToCanvas(CentreOf(widget))});
    }
    void Release(const Platform::Component& widget) {
        pointers().Handle({Platform::PointerPhase::Up, 1, canvas->WorldToCanvas(CentreOf(widget))});
    }
    // Down and Up follow each other with no time between them, so a button that repeats while held
    // acts once. The frame afterwards lets labels and button states catch up before they are
    // checked.
    void Tap(const Platform::Component& widget) {
        Press(widget);
        Release(widget);
        Frame();
    }
    // Made on first use, because the canvas it needs does not exist until MakeTab has run. The
    // same dispatcher is then kept for the whole test, so a Release reaches the one that saw the
    // Press.
    Platform::Ui::PointerDispatcher& pointers() {
        if (!dispatcher) {
            dispatcher = std::make_unique<Platform::Ui::PointerDispatcher>(*canvas);
        }
        return *dispatcher;
    }
    // Price of count level-ups together. The call is given no starting level, so the tests set
    // BallUpgrades before asking. The value left in covered is not used.
    static double LevelUpPrice(int level, int count) {
        int covered = 0;
        return Game::BallModel::Get(level).GetLevelUpCosts(count, false, covered);
    }

    Fakes::GameTestEnvironment env;
    // These three point to objects owned by the scene and stay null until MakeTab or MakeField
    // fills them.
    Platform::Ui::Canvas* canvas = nullptr;
    UI::Balls::TabBalls* tab = nullptr;
    Game::FieldController* field = nullptr;
    std::unique_ptr<Platform::Ui::PointerDispatcher> dispatcher;
};

TEST_F(BallViewTest, RowStateFollowsTheSparksOfTheLevelAndTheOneBelow) {
    struct Case {
        const char* name;
        int level;
        int below;
        int own;
        bool unlocked;
        bool showAddBall;
        bool showUnlock;
        std::string label; // the merge or unlock label; empty where the prices decide
        bool tappable;
    };
    // Ten sparks of the level below make one of this level. With 4 below, the locked row counts "4
    // / 10" and cannot be tapped; with 10 the count goes away and the tap is allowed. An unlocked
    // level that already holds 10 is refused as well, even with 10 below, because the merged spark
    // would have no room.
    const std::vector<Case> cases{
        {"level 0 full", 0, 0, 10, true, true, false, "FULL", false},
        {"level 0 with room", 0, 0, 3, true, true, false, "", false},
        {"locked, sparks below", 2, 4, 0, false, false, true, "UNLOCK\n4 / 10", false},
        {"locked, ten below", 2, 10, 0, false, false, true, "UNLOCK", true},
        {"unlocked, mergeable", 2, 10, 3, true, true, false, "MERGE\n ", true},
        {"unlocked, own level full", 2, 10, 10, true, true, false, "MERGE\n10 / 10", false},
        {"unlocked, too few below", 2, 3, 2, true, true, false, "MERGE\n3 / 10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> counts(6, 0);
        // Level 0 has no level below, so its below column is ignored and the index never becomes
        // -1.
        if (c.level > 0) {
            counts[static_cast<std::size_t>(c.level - 1)] = c.below;
        }
        counts[static_cast<std::size_t>(c.level)] = c.own;
        // A locked case unlocks everything beneath it: level 2 locked means levels 0 and 1 are
        // unlocked.
        SetSparks(counts, c.unlocked ? c.level : c.level - 1);

        const BallView::StateLook look = BallView::StateLookOf(Game::BallModel::Get(c.level));
        EXPECT_EQ(look.ShowAddBall, c.showAddBall);
        EXPECT_EQ(look.ShowLevelUp, c.showAddBall);
        EXPECT_EQ(look.ShowCount, c.showAddBall);
        EXPECT_EQ(look.ShowUnlock, c.showUnlock);
        // Level 0 with room is the case with an empty label: StateLookOf leaves the button text to
        // PriceLookOf there. A locked row passes through ShowUnlock, since its text sits in
        // UnlockLabel instead.
        EXPECT_EQ(look.HasAddBallLabel || look.ShowUnlock, !c.label.empty());
        EXPECT_EQ(c.showUnlock ? look.UnlockLabel : look.AddBallLabel, c.label);
        EXPECT_EQ(c.showUnlock ? look.UnlockInteractable : look.AddBallInteractable, c.tappable);
        EXPECT_EQ(look.CountText, std::to_string(c.own));
        EXPECT_EQ(look.StatsText.empty(), c.showUnlock) << "a level still to unlock shows no stats";
    }
}

TEST_F(BallViewTest, StatsShowTheDamageOfOneHitAndTheLevelUpsBought) {
    SetSparks({1}, 0);
    EXPECT_EQ(BallView::GetDamageAndLevelText(0), "1.00\n<size=60%>LEVEL 0</size>");
    // BallUpgrades is indexed by merge level, so this gives level 1 seven level-ups. The text is
    // compared from the line break on, which keeps the check free of the damage figure in front of
    // it.
    State().BallUpgrades[1] = 7;
    EXPECT_EQ(BallView::GetDamageAndLevelText(1).substr(BallView::GetDamageAndLevelText(1).find('\n')),
              "\n<size=60%>LEVEL 7</size>");
}

TEST_F(BallViewTest, BuyPriceAppearsWhileLevelZeroHasRoomAndIsTappableWhenAffordable) {
    struct Case {
        int own;
        double moneyOverPrice; // money minus the price
        bool hasPrice;
        bool tappable;
    };
    // Money equal to the price is enough, and a hundredth less is not. With 9 sparks one place is
    // left, so a price is shown; with 10 there is none, however much money there is.
    const std::vector<Case> cases{
        {3, 0.0, true, true}, {3, -0.01, true, false}, {9, 1e6, true, true}, {10, 1e6, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        SetSparks({c.own}, 0);
        // Asked after SetSparks, so that it is the price at this case's count.
        const double price = Game::BallModel::Get(0).GetCostsForNextBall();
        State().Money = price + c.moneyOverPrice;
        const BallView::PriceLook look = BallView::PriceLookOf(Game::BallModel::Get(0));
        EXPECT_EQ(look.HasBuyPrice, c.hasPrice);
        // Without a price, the label and the tappable flag of the look carry no meaning and are
        // not compared.
        if (c.hasPrice) {
            EXPECT_EQ(look.BuyLabel, "+\n" + Game::Format::Money(price));
            EXPECT_EQ(look.BuyInteractable, c.tappable);
        }
    }
}

TEST_F(BallViewTest, LevelUpModesGiveTheirCountPriceAndLabel) {
    struct Case {
        const char* name;
        ComfortLevelUpMode mode;
        int bought;
        int affordable; // level-ups the money covers exactly
        int count;
        int pricedLevelUps; // level-ups in the price
        std::string prefix;
        bool tappable;
    };
    // Built from the colour the UI itself uses, so a new highlight colour needs no change here.
    // The next-unlock prefixes below add the closing tag.
    const std::string highlight =
        "<color=" + Library::ColorExtensions::ToHex(UI::UIController::TextHighlightColor()) + ">";
    // Next unlock counts up to the coming threshold: from 20 it takes 5 to reach 25, and standing
    // on 25 it takes 25 more to reach 50. Maximum takes what the money covers, here 3. With no
    // money its Count is 0, yet price and label are those of one level-up, so count and
    // pricedLevelUps differ in that case.
    const std::vector<Case> cases{
        {"default", ComfortLevelUpMode::Default, 20, 1, 1, 1, "", true},
        {"default without money", ComfortLevelUpMode::Default, 20, 0, 1, 1, "", false},
        {"next unlock affordable", ComfortLevelUpMode::NextUnlock, 20, 5, 5, 5, highlight + "> 25\n</color>", true},
        {"next unlock one short", ComfortLevelUpMode::NextUnlock, 20, 4, 5, 5, highlight + "> 25\n</color>", false},
        {"next unlock on a threshold", ComfortLevelUpMode::NextUnlock, 25, 0, 25, 25, highlight + "> 50\n</color>",
         false},
        {"maximum", ComfortLevelUpMode::Maximum, 20, 3, 3, 3, "3\n", true},
        {"maximum without money", ComfortLevelUpMode::Maximum, 20, 0, 0, 1, "1\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSparks({1}, 0);
        State().BallUpgrades[0] = c.bought;
        // PriceLookOf takes no mode and has to find it in the state, while
        // ProcessLevelUpParameters gets it as an argument. Both must be given the same one.
        State().ComfortLevelUpMode = c.mode;
        // The money is exactly the price of that many level-ups. In "next unlock one short" it
        // pays for 4 while the button asks for 5, so the button is off although single level-ups
        // would be affordable.
        State().Money = c.affordable > 0 ? LevelUpPrice(0, c.affordable) : 0.0;
        const double price = LevelUpPrice(0, c.pricedLevelUps);

        const BallView::LevelUpParameters parameters =
            BallView::ProcessLevelUpParameters(Game::BallModel::Get(0), c.mode);
        EXPECT_EQ(parameters.Count, c.count);
        EXPECT_DOUBLE_EQ(parameters.Price, price);
        const BallView::PriceLook look = BallView::PriceLookOf(Game::BallModel::Get(0));
        EXPECT_EQ(look.LevelUpLabel, c.prefix + "LEVEL UP " + Game::Format::Money(price));
        EXPECT_EQ(look.LevelUpInteractable, c.tappable);
    }
}

TEST_F(BallViewTest, NextUnlockPastTheLastThresholdStillOffersOneLevelUp) {
    SetSparks({1}, 0);
    // A million level-ups lie past the last threshold, so there is no next one to count up to. The
    // count then falls back to 1 and the label names level 1000001.
    State().BallUpgrades[0] = 1'000'000;
    State().ComfortLevelUpMode = ComfortLevelUpMode::NextUnlock;
    // Close to the largest double, so a shortage of money cannot be what limits the count.
    State().Money = 1e308;
    const BallView::LevelUpParameters parameters =
        BallView::ProcessLevelUpParameters(Game::BallModel::Get(0), ComfortLevelUpMode::NextUnlock);
    EXPECT_EQ(parameters.Count, 1);
    EXPECT_GT(parameters.Price, 0.0) << "never a free button that buys nothing";
    EXPECT_NE(BallView::PriceLookOf(Game::BallModel::Get(0)).LevelUpLabel.find("> 1000001\n"), std::string::npos);
}

TEST_F(BallViewTest, RowsShowForUnlockedAndUnlockableLevelsFromTheNextLevelStart) {
    SetSparks({4, 2}, 1);
    MakeTab();
    // Levels 0 and 1 are unlocked. Level 2 shows because level 1 holds sparks, and two are enough
    // for that although the unlock itself takes ten. Level 3 stays hidden because level 2 holds
    // none.
    const std::vector<bool> shown{true, true, true, false, false, false};
    for (int level = 0; level < 6; ++level) {
        EXPECT_EQ(Row(level).GetGameObject().ActiveSelf(), shown[static_cast<std::size_t>(level)]) << level;
    }
    // One past the end and one before the start both give null instead of a row.
    EXPECT_EQ(tab->GetBallView(6), nullptr);
    EXPECT_EQ(tab->GetBallView(-1), nullptr);
    EXPECT_EQ(Row(2).UnlockButtonText()->Text(), "UNLOCK\n2 / 10");
    EXPECT_FALSE(Row(2).AddBallButton()->GetGameObject().ActiveSelf());

    // Level 3 becomes unlockable during the level; its row waits for the next level start.
    State().CurrentBalls[2] = 1;
    EventBus::GameStateChanged(State());
    Frame();
    EXPECT_FALSE(Row(3).GetGameObject().ActiveSelf());
    EventBus::LevelStarted();
    Frame();
    EXPECT_TRUE(Row(3).GetGameObject().ActiveSelf());
    // Shown rows sit side by side from the left.
    EXPECT_LT(CentreOf(Row(2)).x, CentreOf(Row(3)).x);
    EXPECT_NEAR(CentreOf(Row(3)).x - CentreOf(Row(2)).x, BallView::Width + UI::Balls::TabBalls::Spacing, 0.01f);
}

TEST_F(BallViewTest, AscensionScrollsBackToTheFirstRow) {
    SetSparks({10, 10, 10, 10, 10, 1}, 5);
    MakeTab();
    Platform::Ui::ScrollRect& scroll = *tab->GetScrollRect();
    scroll.SetNormalizedPosition({1.0f, 0.0f});
    // Reading the position back proves that there is something to scroll. Otherwise the zero after
    // the ascension would hold without any reset.
    EXPECT_GT(scroll.NormalizedPosition().x, 0.99f) << "six rows do not fit, so the tab scrolls";
    EventBus::Ascended(300);
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().x, 0.0f);
}

TEST_F(BallViewTest, BuyTapPaysAddsASparkAndCountsAnAction) {
    MakeField();
    SetSparks({3}, 0);
    MakeTab();
    const double price = Game::BallModel::Get(0).GetCostsForNextBall();
    // Pays for one spark and leaves half its price, which is less than the next spark costs. The
    // second tap below therefore meets a disabled button.
    State().Money = price * 1.5;
    // The money was written straight into the state, so the rows have to be told before the button
    // becomes tappable.
    EventBus::MoneyChanged(State().Money, false);
    Frame();
    // Kept as a baseline: the test checks that a purchase adds one action and a refused tap adds
    // none, not the total.
    const int64_t actions = env.Meta().PlayerActions;

    Tap(*Row(0).AddBallButton());
    EXPECT_EQ(State().CurrentBalls[0], 4);
    EXPECT_DOUBLE_EQ(State().Money, price * 0.5);
    EXPECT_EQ(env.Meta().PlayerActions, actions + 1);
    EXPECT_EQ(Row(0).CountText()->Text(), "4");
    EXPECT_EQ(Row(0).AddBallButtonText()->Text(),
              "+\n" + Game::Format::Money(Game::BallModel::Get(0).GetCostsForNextBall()));
    EXPECT_FALSE(Row(0).AddBallButton()->Interactable()) << "the rest of the money buys no second spark";

    // Without the money the tap changes nothing.
    Tap(*Row(0).AddBallButton());
    EXPECT_EQ(State().CurrentBalls[0], 4);
    EXPECT_DOUBLE_EQ(State().Money, price * 0.5);
    EXPECT_EQ(env.Meta().PlayerActions, actions + 1);
}

TEST_F(BallViewTest, HoldingBuyRepeatsUntilLevelZeroIsFullAndLocksTheScrollMeanwhile) {
    MakeField();
    SetSparks({5}, 0);
    MakeTab();
    // Far more than the purchases cost, so the hold has to end because the level is full and not
    // because the money is gone.
    State().Money = 1e12;
    EventBus::MoneyChanged(State().Money, false);
    Frame();

    Press(*Row(0).AddBallButton());
    EXPECT_EQ(State().CurrentBalls[0], 6) << "the press buys at once";
    // Scrolling is off from the press to the release, so a finger that moves a little while
    // holding does not drag the tab away from under the button.
    EXPECT_FALSE(tab->GetScrollRect()->IsEnabled());
    // Starting from 5, the press makes 6, the repeat at 0.32 s makes 7 and the one at 0.48 s makes
    // 8.
    Run(0.5);
    EXPECT_EQ(State().CurrentBalls[0], 8) << "again after 0.32 s and 0.48 s";
    // The button is still down and time for many more repeats passes, but there is room for just
    // two.
    Run(2.0);
    EXPECT_EQ(State().CurrentBalls[0], 10);
    EXPECT_EQ(Row(0).AddBallButtonText()->Text(), "FULL");
    EXPECT_FALSE(Row(0).AddBallButton()->Interactable());
    Release(*Row(0).AddBallButton());
    EXPECT_TRUE(tab->GetScrollRect()->IsEnabled());
}

TEST_F(BallViewTest, LevelUpTapBuysTheModesCountAtItsPrice) {
    struct Case {
        ComfortLevelUpMode mode;
        int bought;
        int expectedBought;
    };
    const std::vector<Case> cases{{ComfortLevelUpMode::Default, 20, 21},
                                  {ComfortLevelUpMode::NextUnlock, 20, 25},
                                  {ComfortLevelUpMode::Maximum, 20, 23}};
    MakeField();
    SetSparks({1}, 0);
    MakeTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The same tab serves all cases, so each one puts the level-ups back to 20 before working
        // out its prices.
        State().BallUpgrades[0] = c.bought;
        State().ComfortLevelUpMode = c.mode;
        // Money for exactly five level-ups, or three in maximum mode, which buys all the money covers.
        const double money = LevelUpPrice(0, c.mode == ComfortLevelUpMode::Maximum ? 3 : 5);
        State().Money = money;
        // Worked out before the tap, while the state still stands at the old level. In default
        // mode this is the price of one level-up out of the five the money covers.
        const double spent = LevelUpPrice(0, c.expectedBought - c.bought);
        EventBus::ComfortLevelUpModeChanged();
        Frame();

        Tap(*Row(0).LevelUpButton());
        EXPECT_EQ(State().BallUpgrades[0], c.expectedBought);
        // Next unlock and maximum spend all the money, so the expected rest is 0, and a comparison
        // relative to 0 would fail on the smallest rounding error. The tolerance grows with the
        // sum paid instead.
        EXPECT_NEAR(State().Money, money - spent, money * 1e-12);
        EXPECT_EQ(Row(0).StatsText()->Text().substr(Row(0).StatsText()->Text().find('\n')),
                  "\n<size=60%>LEVEL " + std::to_string(c.expectedBought) + "</size>");
    }
}

TEST_F(BallViewTest, UnlockTapMergesAndAnimatesThenLevelZeroShowsItsPriceAgain) {
    MakeField();
    SetSparks({0}, 0);
    MakeTab();
    State().Money = 1e12;
    // The sparks are added through the field, not written into the counts, so that the field has
    // real ones to merge.
    for (int i = 0; i < 10; ++i) {
        field->AddBall(0, true, false);
    }
    // Row 1 was hidden when the tab was made, because level 0 was empty then. A level start is
    // what brings it up.
    EventBus::LevelStarted();
    Frame();
    ASSERT_TRUE(Row(1).GetGameObject().ActiveSelf());
    EXPECT_EQ(Row(1).UnlockButtonText()->Text(), "UNLOCK");
    EXPECT_TRUE(Row(1).UnlockButton()->Interactable());
    EXPECT_EQ(Row(0).AddBallButtonText()->Text(), "FULL");

    Tap(*Row(1).UnlockButton());
    EXPECT_TRUE(field->IsMerging());
    EXPECT_FALSE(Row(1).UnlockButton()->Interactable());
    // The bounds below are wide because the tap has already used up a frame and the slider need
    // not move evenly.
    Run(Game::Ball::MERGE_TOTAL_DURATION() / 2.0);
    const float halfway = Row(1).UnlockSlider()->Value();
    EXPECT_GT(halfway, 0.2f);
    EXPECT_LT(halfway, 0.8f);

    // Half the merge is already over, so this runs well past its end and leaves time for the rows
    // to refresh.
    Run(Game::Ball::MERGE_TOTAL_DURATION() + 0.5);
    EXPECT_FALSE(field->IsMerging());
    EXPECT_TRUE(State().IsMergeLevelUnlocked(1));
    // Ten sparks of level 0 have become one of level 1. Level 0 is empty again, which is why its
    // button goes from "FULL" back to a price.
    EXPECT_EQ(State().CurrentBalls[0], 0);
    EXPECT_EQ(State().CurrentBalls[1], 1);
    EXPECT_FLOAT_EQ(Row(1).UnlockSlider()->Value(), 0.0f) << "the bar is reset when the merge is done";
    EXPECT_TRUE(Row(1).AddBallButton()->GetGameObject().ActiveSelf()) << "the unlocked level shows its merge button";
    EXPECT_FALSE(Row(1).UnlockButton()->GetGameObject().ActiveSelf());
    EXPECT_EQ(Row(1).AddBallButtonText()->Text(), "MERGE\n0 / 10");
    EXPECT_EQ(Row(0).AddBallButtonText()->Text(),
              "+\n" + Game::Format::Money(Game::BallModel::Get(0).GetCostsForNextBall()));
    EXPECT_TRUE(Row(0).AddBallButton()->Interactable());
}

TEST_F(BallViewTest, TapsDuringARunningMergeDoNothing) {
    MakeField();
    // Level 1 is already unlocked here, so the merge starts from its add button and not from the
    // unlock button.
    SetSparks({0}, 1);
    MakeTab();
    State().Money = 1e12;
    for (int i = 0; i < 10; ++i) {
        field->AddBall(0, true, false);
    }
    Frame();
    ASSERT_TRUE(Row(1).AddBallButton()->Interactable());
    Tap(*Row(1).AddBallButton());
    ASSERT_TRUE(field->IsMerging());
    EXPECT_FALSE(Row(1).AddBallButton()->Interactable());

    const double money = State().Money;
    // The handlers are called directly, past the disabled button, so that their own check for a
    // running merge is what gets tested. Money is plentiful, so it cannot be the reason that
    // nothing happens.
    Row(0).OnAddBallButton();
    Row(1).OnAddBallButton();
    EXPECT_DOUBLE_EQ(State().Money, money);
    // The ten sparks stay in the count while the merge runs; they are taken off when it ends.
    EXPECT_EQ(State().CurrentBalls[0], 10);
    EXPECT_FALSE(Logged("refused")) << "no merge was asked of the field";
}

TEST_F(BallViewTest, ScreenshotShowsTheBuyableAndUnlockableRowsAndNothingPastThem) {
    SetSparks({4, 10}, 1);
    // Set before the tab is made, so the first look already has affordable prices and no money
    // event is needed.
    State().Money = 1e9;
    MakeTab();
    canvas->SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);

    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    // Without a picture there are no pixels to sample, so the test stops here.
    ASSERT_FALSE(picture.Empty());
    picture.Save("sparks-tab.png");

    // A point 8 units inside the left edge at half height, which shows the button's own colour
    // rather than the text in its middle.
    auto leftEdgeOf = [&](const Platform::Component& widget) {
        const Platform::Ui::UiRect bounds =
            widget.GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
        return Platform::Vec2{bounds.x + 8.0f, bounds.Center().y};
    };
    // The buy button is orange and the unlock button green, so the two samples also tell which
    // kind of button each row shows. Both must be enabled: level 0 has room and money, and level 1
    // holds the ten sparks needed.
    const uint8_t* buy = picture.At(leftEdgeOf(*Row(0).AddBallButton()));
    EXPECT_NEAR(buy[0], 242, 8);
    EXPECT_NEAR(buy[1], 153, 8);
    EXPECT_NEAR(buy[2], 26, 8);
    const uint8_t* unlock = picture.At(leftEdgeOf(*Row(2).UnlockButton()));
    EXPECT_NEAR(unlock[0], 89, 8);
    EXPECT_NEAR(unlock[1], 179, 8);
    EXPECT_NEAR(unlock[2], 77, 8);
    // Right of the last shown row the screen behind the tab shows through.
    const Platform::Ui::UiRect lastRow =
        Row(2).GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
    const uint8_t* past = picture.At({lastRow.XMax() + 60.0f, lastRow.Center().y});
    EXPECT_NEAR(past[0], 200, 4);
    EXPECT_NEAR(past[1], 60, 4);
    // The stats of row 0 are drawn as light glyphs on the dark row.
    const Platform::Ui::UiRect stats = Row(0).StatsText()->Rect()->WorldBounds();
    // Counts bright pixels instead of comparing glyphs, so it shows that text is drawn without
    // depending on its exact shape.
    EXPECT_GT(picture.BrightPixelsIn(stats, 600), 30);
}

} // namespace
