/*
 * Checks the comfort controls at three depths: the static functions that work out button texts and
 * counts, a controller over two bare groups, and taps on the built main screen. Tests share one
 * account and run through env and write ownership, settings and money into it before they make the
 * controller or the screen. From then on a change arrives by a tap, a controller call or an event
 * on the bus, and the test reads back the run, the texts and the announcements. The last test
 * draws both groups and looks at the pixels.
 */
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/RecordingHub.h"
#include "Game/BallModel.h"
#include "Game/Comforts/ComfortsController.h"
#include "Game/FieldController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Game/UpgradeController.h"
#include "Game/UpgradeModel.h"
#include "Platform/Device/PointerEvent.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Toggle.h"
#include "Service/Analytics.h"
#include "UI/Comfort/ComfortAddBallView.h"
#include "UI/Comfort/ComfortAddBallsPanelView.h"
#include "UI/Comfort/ComfortLevelUpView.h"
#include "UI/Comfort/ComfortUpgradeControlsView.h"
#include "UI/CycleControlComponent.h"
#include "UI/LongPressButton.h"
#include "UI/Main/BottomPanelView.h"
#include "UI/MainScreen.h"
#include "UI/ScreenPicture.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"
#include "UI/Upgrades/UpgradeView.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Game::Comforts::ComfortLevelUpMode;
using Game::Comforts::ComfortsController;
using Game::Settings::SettingsController;
using Game::Settings::SettingsKey;
using UI::Comfort::ComfortAddBallView;
using UI::Comfort::ComfortUpgradeControlsView;

// Both paths are relative to the canvas object, and tests append a child such as "/AddBall/Next"
// before they pass them to Find, Get or Tap.
const std::string Sparks = "BottomMenu/Tabs/Sparks/ComfortBalls";
const std::string Upgrades = "BottomMenu/Tabs/Upgrades/ComfortUpgrades";

// Stands in for the analytics service and counts the purchase reports. It says it is initialized,
// so a caller that asks first still goes on to report.
class RecordingAnalytics final : public Service::Analytics {
public:
    bool IsInitialized() const override { return true; }
    void OnNimbraControlsPurchased() override { ++purchases; }
    int purchases = 0;
};

// The app's root with the real upgrade controller over a fresh run and account, and either two bare groups under a
// convenience-controls controller of their own or the real main screen.
class ComfortControlsTest : public UiFixture {
protected:
    // Format is initialized here because tests build their expected texts with Format::Money. The
    // upgrade controller is attached before it becomes the global instance, so whatever reaches it
    // through Instance finds it attached.
    void SetUp() override {
        UiFixture::SetUp();
        Game::Format::Initialize();
        upgrades.Attach();
        env.Install(Game::UpgradeController::Instance, &upgrades);
    }

    // Grants or takes away the controls by editing the account directly, so nothing is paid. Not
    // owned means that the key is absent, not that its level is 0. Recalculate has to follow,
    // because the edit goes past the upgrade controller.
    void Own(bool owned) {
        if (owned) {
            env.Meta().Enhancements["pNCU"] = 1;
        } else {
            env.Meta().Enhancements.erase("pNCU");
        }
        upgrades.Recalculate();
    }
    // A controller made now, over two groups of its own.
    ComfortsController& MakeController() {
        // Tests read the groups' active state as soon as this returns, with no frame in between,
        // so the groups go in through the preparing callback and not by a later SetGroups. Each
        // call points balls and upgradeGroup at new objects, and the ones from an earlier call are
        // no longer reachable through them.
        Platform::GameObject& holder = GetScene().CreateObject("Comforts");
        balls = &GetScene().CreateObject("Balls");
        upgradeGroup = &GetScene().CreateObject("Upgrades");
        return holder.AddComponentPrepared<ComfortsController>(
            [&](ComfortsController& made) { made.SetGroups(balls, upgradeGroup); });
    }
    // Has to run before Find, Get, Tap or ShowTab, which depend on the canvas or the bottom panel
    // it creates. State that the screen should show from the start belongs in the run and the
    // account before this call.
    void BuildMainScreen() {
        ui = &root.BuildMainScreen(GetScene());
        canvas = UI::MainScreen::CanvasOf(*ui);
        canvas->SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
        Frame();
        Frame();
    }
    // A real field (not started on a level), so that bought sparks go the whole way.
    void MakeField() {
        GetScene().Instantiate(
            "Field", nullptr,
            [&](Platform::GameObject& object) { field = &object.AddComponent<Game::FieldController>(); }, false);
        env.Install(Game::FieldController::Instance, field);
    }
    Platform::GameObject* Find(const std::string& path) { return canvas->GetGameObject().Find(path); }
    // The path must name an object that carries a T. EXPECT_NE puts the path into the test output;
    // ASSERT_NE can't be used here, since it needs a function that returns void.
    template <class T> T& Get(const std::string& path) {
        Platform::GameObject* object = Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<T>();
    }
    // Sends a press and a release to the centre of the object through the dispatcher, and does not
    // call the button's handler itself. The frame afterwards lets the screen catch up before the
    // test reads it. The ASSERT_NE leaves only this method, so the calling test goes on after a
    // missing path.
    void Tap(const std::string& path) {
        // Made at the first tap, because the canvas exists only after BuildMainScreen. It is then
        // kept for the whole test, and the long-press test uses it directly.
        if (!pointers) {
            pointers = std::make_unique<Platform::Ui::PointerDispatcher>(*canvas);
        }
        Platform::GameObject* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        const Platform::RenderPoint at =
            canvas->WorldToCanvas(object->GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Center());
        pointers->Handle({Platform::PointerPhase::Down, 1, at});
        pointers->Handle({Platform::PointerPhase::Up, 1, at});
        Frame();
    }
    void ShowTab(int index) {
        UI::Main::BottomPanelView::Instance->TabToggle(index)->SetIsOn(true);
        Frame();
    }
    // Writes the stored settings and does not talk to a controller. Tests call it before they make
    // one; to change the groups of a live controller they use its own SetComfort...Visible
    // methods.
    static void SetSettings(bool ballsOn, bool upgradesOn) {
        SettingsController::Set(SettingsKey::ComfortBallsVisible, ballsOn);
        SettingsController::Set(SettingsKey::ComfortUpgradesVisible, upgradesOn);
    }

    // Declared ahead of the upgrade controller, so it is constructed before it and destroyed after
    // it.
    Fakes::GameTestEnvironment env;
    Game::UpgradeController upgrades;
    // None of these pointers owns its object. MakeController fills the two groups, BuildMainScreen
    // fills ui and canvas, and MakeField fills field; until then they are null.
    Platform::GameObject* balls = nullptr;
    Platform::GameObject* upgradeGroup = nullptr;
    UI::UIController* ui = nullptr;
    Platform::Ui::Canvas* canvas = nullptr;
    Game::FieldController* field = nullptr;
    std::unique_ptr<Platform::Ui::PointerDispatcher> pointers;
};

TEST_F(ComfortControlsTest, EachGroupShowsExactlyWhileTheControlsAreBoughtAndItsSettingIsOn) {
    struct Case {
        bool owned;
        bool ballsSetting;
        bool upgradesSetting;
    };
    // All four setting pairs are tried with the controls bought. For locked controls both on and
    // both off are enough, since the expected result is hidden either way.
    for (const Case c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, true},
                         Case{true, false, true}, Case{true, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(std::string(c.owned ? "bought" : "locked") + ", balls " + (c.ballsSetting ? "on" : "off") +
                     ", upgrades " + (c.upgradesSetting ? "on" : "off"));
        Own(c.owned);
        SetSettings(c.ballsSetting, c.upgradesSetting);
        ComfortsController& comforts = MakeController();
        EXPECT_EQ(balls->ActiveSelf(), c.owned && c.ballsSetting);
        EXPECT_EQ(upgradeGroup->ActiveSelf(), c.owned && c.upgradesSetting);
        // Toggling a setting on shows a group only while the controls are bought.
        comforts.SetComfortBallsVisible(true);
        comforts.SetComfortUpgradesVisible(true);
        EXPECT_EQ(balls->ActiveSelf(), c.owned);
        EXPECT_EQ(upgradeGroup->ActiveSelf(), c.owned);
        // The next case makes a new controller over new groups and writes both settings again, so
        // this controller is destroyed and a frame is run first.
        comforts.GetGameObject().Destroy();
        Frame();
    }
}

TEST_F(ComfortControlsTest, BuyingTheControlsShowsBothGroupsAtOnceAndTellsTheAnalyticsIfThereAreAny) {
    const Game::UpgradeModel& controls = *Game::UpgradeModel::GetUpgradeModel("pNCU");
    for (const bool withAnalytics : {true, false}) {
        SCOPED_TRACE(withAnalytics ? "with analytics" : "without analytics");
        RecordingAnalytics analytics;
        // The second pass installs null, so the purchase has to work with no analytics at all. As
        // that pass comes last, the pointer still installed after the loop is null and does not
        // refer to a recorder that has gone out of scope.
        env.Install<Service::Analytics>(Service::Analytics::Instance, withAnalytics ? &analytics : nullptr);
        Own(false);
        SetSettings(true, true);
        // The price is 2000: of these 2100 premium, 100 are left after the purchase.
        env.Meta().Premium = 2100;
        ComfortsController& comforts = MakeController();
        ASSERT_FALSE(balls->ActiveSelf());

        // The controller already exists and its groups are hidden. They have to appear during this
        // call, because neither a frame nor a controller method runs before the checks.
        ASSERT_TRUE(upgrades.Purchase(controls, 0, false));
        EXPECT_TRUE(balls->ActiveSelf());
        EXPECT_TRUE(upgradeGroup->ActiveSelf());
        EXPECT_EQ(env.Meta().Premium, 100);
        EXPECT_EQ(analytics.purchases, withAnalytics ? 1 : 0);
        // A second purchase of the one level is refused and tells nobody.
        EXPECT_FALSE(upgrades.Purchase(controls, 1, false));
        EXPECT_EQ(analytics.purchases, withAnalytics ? 1 : 0);
        comforts.GetGameObject().Destroy();
        Frame();
    }
}

TEST_F(ComfortControlsTest, AGameStateSwitchKeepsTheGroupsAndAnotherAccountDecidesThemAgain) {
    Own(true);
    SetSettings(true, true);
    ComfortsController& comforts = MakeController();
    // Hiding only the balls leaves a mark that tells the two kinds of switch apart. Run::Switch
    // brings another game state under the same account and keeps the group hidden, while Run::Play
    // with another account that owns the controls shows it again.
    comforts.SetComfortBallsVisible(false);
    ASSERT_FALSE(balls->ActiveSelf());
    auto eventRun = Game::GameState::GetInitialGameState();
    eventRun->EventId = "intro_01_0";
    Game::Run::Switch(eventRun);
    EXPECT_FALSE(balls->ActiveSelf());
    EXPECT_TRUE(upgradeGroup->ActiveSelf());

    auto restored = Game::Persistence::MetaState::GetInitialMetaState(Fakes::GameTestEnvironment::Now);
    restored->Enhancements["pNCU"] = 1;
    Game::Run::Play(Game::GameState::GetInitialGameState(), restored);
    EXPECT_TRUE(balls->ActiveSelf());
    // This account is a fresh one without "pNCU", so both groups have to go, whatever was shown
    // before.
    Game::Run::Play(Game::GameState::GetInitialGameState(),
                    Game::Persistence::MetaState::GetInitialMetaState(Fakes::GameTestEnvironment::Now));
    EXPECT_FALSE(balls->ActiveSelf());
    EXPECT_FALSE(upgradeGroup->ActiveSelf());
}

TEST_F(ComfortControlsTest, TheSkillPickModeBelongsToTheRunningGameState) {
    ComfortsController& comforts = MakeController();
    int announced = 0;
    // The lambda refers to a local counter, so the subscription must be removed before the test
    // returns. Remove finds it by the same this pointer.
    EventBus::OnComfortSkillPickModeChanged.Add(this, [&] { ++announced; });
    comforts.SetSkillPickMode(2);
    EXPECT_EQ(env.State().ComfortSkillPickMode, Game::Comforts::ComfortSkillPickMode::RandomPick);
    EXPECT_EQ(announced, 1);
    // These are the neighbours just outside the modes. Each is dropped: the earlier mode stays and
    // the counter does not move.
    for (const int outside : {-1, 3}) {
        comforts.SetSkillPickMode(outside);
    }
    EXPECT_EQ(env.State().ComfortSkillPickMode, Game::Comforts::ComfortSkillPickMode::RandomPick);
    EXPECT_EQ(announced, 1);

    // Keeps the first game state alive and within reach after the switch, so the test can show
    // that the event run took the new mode and this one kept its own.
    const std::shared_ptr<Game::GameState> home = Game::GameState::Instance;
    auto eventRun = Game::GameState::GetInitialGameState();
    eventRun->EventId = "intro_01_0";
    Game::Run::Switch(eventRun);
    comforts.SetSkillPickMode(1);
    EXPECT_EQ(eventRun->ComfortSkillPickMode, Game::Comforts::ComfortSkillPickMode::Fast);
    EXPECT_EQ(home->ComfortSkillPickMode, Game::Comforts::ComfortSkillPickMode::RandomPick);
    EventBus::OnComfortSkillPickModeChanged.Remove(this);
}

// Ten sparks of the chosen level make it full, and that wins over a merge. Otherwise ten of the
// level below offer a merge: with {10, 2} and level 1 the button reads MERGE, with {10, 10} it
// reads FULL. In the remaining cases it shows the price. It can be tapped only when the level is
// not full and the money covers the price.
TEST_F(ComfortControlsTest, TheAddSparkButtonReadsFullMergeOrThePriceAndNeedsThePriceForAMergeToo) {
    struct Case {
        const char* name;
        int level;
        std::vector<int> sparks;
        int highestUnlocked;
        bool rich;
        std::string label; // empty: the price of one spark of the level
        bool tappable;
    };
    const std::vector<Case> cases{
        {"room and money", 0, {3}, 0, true, "", true},
        {"room, no money", 0, {3}, 0, false, "", false},
        {"ten of the level", 0, {10}, 0, true, "FULL", false},
        {"ten below, room", 1, {10, 2}, 1, true, "MERGE", true},
        {"ten below, no money for a spark of the level", 1, {10, 2}, 1, false, "MERGE", false},
        {"ten below and ten of the level", 1, {10, 10}, 1, true, "FULL", false},
        {"too few below", 1, {3, 2}, 1, true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> counts = c.sparks;
        // Pads the short lists in the table to six counts, so {10, 2} becomes {10, 2, 0, 0, 0, 0}.
        counts.resize(6, 0);
        env.State().CurrentBalls = counts;
        env.State().UnlockedMergeLevels.clear();
        for (int level = 0; level <= c.highestUnlocked; ++level) {
            env.State().UnlockedMergeLevels.push_back(level);
        }
        // Called after the list of unlocked levels has been rebuilt, so that the highest level is
        // worked out from this case and not from the previous one.
        env.State().ResetHighestBallMergeLevel();
        const double price = Game::BallModel::Get(c.level).GetCostsForNextBall();
        // The rich case holds exactly the price, which shows that having just enough counts as
        // enough. The other case holds half of it.
        env.State().Money = c.rich ? price : price * 0.5;
        const ComfortAddBallView::ButtonLook look = ComfortAddBallView::ButtonLookOf(c.level);
        EXPECT_EQ(look.Label, c.label.empty() ? Game::Format::Money(price) : c.label);
        EXPECT_EQ(look.Interactable, c.tappable);
        EXPECT_EQ(ComfortAddBallView::NumChoices(), c.highestUnlocked + 1);
    }
}

TEST_F(ComfortControlsTest, TheAddSparkControlBuysSparksOfTheChosenLevelAndGoesBackToTheFirstAfterAnAscension) {
    MakeField();
    Own(true);
    SetSettings(true, true);
    env.State().CurrentBalls = {4, 1, 0, 0, 0, 0};
    env.State().UnlockedMergeLevels = {0, 1};
    env.State().ResetHighestBallMergeLevel();
    env.State().Money = 1e12;
    BuildMainScreen();
    ComfortAddBallView& control = Get<ComfortAddBallView>(Sparks + "/AddBall");
    ASSERT_TRUE(control.IsActiveAndEnabled());
    EXPECT_EQ(control.MergeLevel(), 0);

    Tap(Sparks + "/AddBall/Next");
    ASSERT_EQ(control.MergeLevel(), 1);
    // Taken before the tap, because it is the price of the next spark; after the purchase the same
    // call is about the one after that.
    const double price = Game::BallModel::Get(1).GetCostsForNextBall();
    EXPECT_EQ(control.PriceText()->Text(), Game::Format::Money(price));
    const int64_t actions = env.Meta().PlayerActions;
    Tap(Sparks + "/AddBall/Button");
    EXPECT_EQ(env.State().GetBallCountWithMergeLevel(1), 2);
    EXPECT_DOUBLE_EQ(env.State().Money, 1e12 - price);
    EXPECT_GT(env.Meta().PlayerActions, actions);
    Tap(Sparks + "/AddBall/Next");
    EXPECT_EQ(control.MergeLevel(), 0) << "only the unlocked levels are offered";

    // From the second level again, so that the ascension has a choice to put back.
    Tap(Sparks + "/AddBall/Next");
    ASSERT_EQ(control.MergeLevel(), 1);
    // The list shrinks before the event, so the control finds a single level when it handles it.
    // Both the level and the selector's index must return to 0, or the two would disagree at the
    // next tap.
    env.State().UnlockedMergeLevels = {0};
    EventBus::Ascended(120);
    EXPECT_EQ(control.MergeLevel(), 0);
    EXPECT_EQ(control.Selector()->CurrentChoiceIndex(), 0);
    Tap(Sparks + "/AddBall/Next");
    EXPECT_EQ(control.MergeLevel(), 0) << "one level is left to choose";
}

TEST_F(ComfortControlsTest, TheLevelUpModeSelectorWritesTheRunOnceAndReadsWithoutAnnouncing) {
    Own(true);
    SetSettings(true, true);
    env.State().ComfortLevelUpMode = ComfortLevelUpMode::Maximum;
    int announced = 0;
    // Subscribed before the screen is built, so that an announcement made while the selector reads
    // its first value would be counted.
    EventBus::OnComfortLevelUpModeChanged.Add(this, [&] { ++announced; });
    BuildMainScreen();
    UI::Comfort::ComfortLevelUpView& selector = Get<UI::Comfort::ComfortLevelUpView>(Sparks + "/LevelUpMode");
    EXPECT_EQ(selector.CurrentMode(), ComfortLevelUpMode::Maximum);
    EXPECT_EQ(selector.ModeLabel()->Text(), "LEVEL-UP MODE\nMax");
    EXPECT_EQ(announced, 0);

    // The selector wraps around: Next goes from Maximum, the last mode, to Default, the first, and
    // Previous goes back. Each tap announces once.
    Tap(Sparks + "/LevelUpMode/Next");
    EXPECT_EQ(env.State().ComfortLevelUpMode, ComfortLevelUpMode::Default);
    EXPECT_EQ(selector.ModeLabel()->Text(), "LEVEL-UP MODE\nOne");
    EXPECT_EQ(announced, 1);
    Tap(Sparks + "/LevelUpMode/Previous");
    EXPECT_EQ(env.State().ComfortLevelUpMode, ComfortLevelUpMode::Maximum);
    EXPECT_EQ(announced, 2);

    // Another run brings its own mode into the selector, announcing nothing.
    auto eventRun = Game::GameState::GetInitialGameState();
    eventRun->EventId = "intro_01_0";
    eventRun->ComfortLevelUpMode = ComfortLevelUpMode::NextUnlock;
    Game::Run::Switch(eventRun);
    // The test raises this event itself after the switch, and the selector is checked only once it
    // has been told.
    EventBus::GameStateSwitched();
    EXPECT_EQ(selector.CurrentMode(), ComfortLevelUpMode::NextUnlock);
    EXPECT_EQ(selector.Selector()->CurrentChoiceIndex(), 1);
    EXPECT_EQ(announced, 2);
    EventBus::OnComfortLevelUpModeChanged.Remove(this);
}

// The prices are added up in row order as 10, 30 and 70. Money of 35 covers two rows, 70 covers
// three exactly, and 69.99 falls back to two. With nothing affordable the buttons keep the plain
// texts "BUY 1" and "HOLD TO BUY", without a price, and can't be pressed. The hold text shows the
// price of the first row, not the sum.
TEST_F(ComfortControlsTest, BuySeveralTakesTheLongestRowPrefixTheMoneyCovers) {
    struct Case {
        double money;
        int count;
        std::string purchase;
        std::string hold;
    };
    const std::vector<double> prices{10.0, 20.0, 40.0};
    const std::vector<Case> cases{
        {5.0, 0, "BUY 1", "HOLD TO BUY"},
        {0.0, 0, "BUY 1", "HOLD TO BUY"},
        {35.0, 2, "BUY 2\n<size=32>" + Game::Format::Money(30.0), "HOLD TO BUY\n<size=32>" + Game::Format::Money(10.0)},
        {70.0, 3, "BUY 3\n<size=32>" + Game::Format::Money(70.0), "HOLD TO BUY\n<size=32>" + Game::Format::Money(10.0)},
        {69.99, 2, "BUY 2\n<size=32>" + Game::Format::Money(30.0),
         "HOLD TO BUY\n<size=32>" + Game::Format::Money(10.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        const ComfortUpgradeControlsView::Amount amount =
            ComfortUpgradeControlsView::AmountOfUpgradesToBuy(prices, c.money);
        EXPECT_EQ(amount.Count, c.count);
        const ComfortUpgradeControlsView::Look look = ComfortUpgradeControlsView::LookOf(amount, prices.front());
        EXPECT_EQ(look.PurchaseText, c.purchase);
        EXPECT_EQ(look.HoldText, c.hold);
        EXPECT_EQ(look.Interactable, c.count > 0);
    }
    // A row that costs more than the rest of the money ends the walk, even if a later one would fit.
    EXPECT_EQ(ComfortUpgradeControlsView::AmountOfUpgradesToBuy({10.0, 100.0, 1.0}, 50.0).Count, 1);
}

TEST_F(ComfortControlsTest, TheUpgradeControlsBuyTheCoveredRowsWithOneAnnouncementAndHoldKeepsBuyingTheCheapest) {
    Own(true);
    SetSettings(true, true);
    BuildMainScreen();
    ShowTab(UI::Main::BottomPanelView::UpgradesIndex);
    ComfortUpgradeControlsView& controls = Get<ComfortUpgradeControlsView>(Upgrades);
    ASSERT_TRUE(controls.IsActiveAndEnabled());
    const auto price = [&](int row) {
        return Get<UI::Upgrades::UpgradeView>("BottomMenu/Tabs/Upgrades/TabUpgrades/Rows/Upgrade" + std::to_string(row))
            .CostsForNextLevel();
    };
    // Exactly enough for the first two rows, so the count must be 2 and nothing may be left over
    // after the purchase.
    env.State().Money = price(0) + price(1);
    // The money was written straight into the run, so the change is announced by hand to make the
    // controls count again.
    EventBus::MoneyChanged(env.State().Money, false);
    Frame();
    ASSERT_EQ(controls.AmountToBuy(), 2);
    ASSERT_TRUE(controls.PurchaseButton()->Interactable());

    // Created after the money has been announced, so it records only what the tap raises.
    Fakes::RecordingHub hub;
    const int bought = env.Meta().MetaStatistics->NumUpgradesPurchased;
    Tap(Upgrades + "/PurchaseUpgrades");
    EXPECT_EQ(env.Meta().MetaStatistics->NumUpgradesPurchased, bought + 2);
    EXPECT_EQ(env.State().Money, 0.0);
    const auto count = [&](const std::string& event) {
        return std::count(hub.Events.begin(), hub.Events.end(), event);
    };
    // Two upgrades are bought, but each of the three events comes once, after the whole batch,
    // with the final money of 0.
    EXPECT_EQ(count("MoneyChanged(0,true)"), 1);
    EXPECT_EQ(count("UpgradesChanged()"), 1);
    EXPECT_EQ(count("PlayerActionsChanged"), 1);
    EXPECT_EQ(hub.Events.size(), 3u) << "the purchases themselves raise nothing: "
                                     << testing::PrintToString(hub.Events);
    EXPECT_EQ(controls.AmountToBuy(), 0) << "the refilled rows recomputed the buttons";
    EXPECT_FALSE(controls.PurchaseButton()->Interactable());

    // Held, the button buys at the press, after 0.32 s and every interval after, always the cheapest offer.
    env.State().Money = 1e15;
    EventBus::MoneyChanged(env.State().Money, false);
    Frame();
    UI::LongPressButton& hold = *controls.HoldButton();
    const Platform::RenderPoint at =
        canvas->WorldToCanvas(hold.GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Center());
    // The dispatcher exists because of the earlier Tap. A press without a release has to be sent
    // by hand, as Tap always sends both.
    pointers->Handle({Platform::PointerPhase::Down, 2, at});
    Run(0.5);
    pointers->Handle({Platform::PointerPhase::Up, 2, at});
    Run(0.5);
    // Two came from the tap and three from the hold: one at the press, one after 0.32 s and one an
    // interval later, within the 0.5 s held. The second half second, after the release, adds none.
    EXPECT_EQ(env.Meta().MetaStatistics->NumUpgradesPurchased, bought + 5);
}

TEST_F(ComfortControlsTest, PicturesOfBothGroupsAboveTheMenu) {
    Own(true);
    SetSettings(true, true);
    env.State().Money = 5e4;
    BuildMainScreen();
    Run(0.6);
    // Each entry pairs a tab with the group that lies on it and the file its picture goes to. The
    // tab has to be shown before the picture is taken.
    for (const auto& [tab, group, file] :
         {std::tuple{UI::Main::BottomPanelView::SparksIndex, Sparks, "comfort-controls-sparks.png"},
          std::tuple{UI::Main::BottomPanelView::UpgradesIndex, Upgrades, "comfort-controls-upgrades.png"}}) {
        SCOPED_TRACE(file);
        ShowTab(tab);
        const ScreenPicture picture = ScreenPicture::Of(*canvas);
        ASSERT_FALSE(picture.Empty());
        // Saved ahead of the checks below, so the picture is there to look at when one of them
        // fails.
        picture.Save(file);
        const Platform::Ui::UiRect bounds = Find(group)->GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
        // The panel is drawn over the field, and its title and buttons are lettered.
        const uint8_t* corner = picture.At({bounds.x + 4.0f, bounds.y + 4.0f});
        // The three colour channels together must stay below 120 of a possible 765, which is a
        // dark panel. The point lies 4 units inside the group's bounds, off its very edge.
        EXPECT_LT(corner[0] + corner[1] + corner[2], 120);
        EXPECT_GT(
            picture.BrightPixelsIn(Find(group + "/Title")->GetComponent<Platform::Ui::RectTransform>()->WorldBounds()),
            20);
    }
}

} // namespace
