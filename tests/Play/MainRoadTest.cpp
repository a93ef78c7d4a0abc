/*
 * Plays one long session on the main screen, from a new run through four-hour absences, merges and
 * upgrades to the first ascension and a little beyond. The fixture boots the game and turns widget
 * paths into taps and holds; after input it advances game time, so that purchases, flights and
 * popups settle before the state is read. The blocks of the test share one game and build on each
 * other's money, sparks and counters, so their order matters and a failed ASSERT ends the run.
 * Errors logged on the way gather in the fixture and are checked last.
 */
#include "Harness/GameHarness.h"

#include "Game/BallModel.h"
#include "Game/Calculate.h"
#include "Game/GameController.h"
#include "Game/GameState.h"
#include "Game/OfflineGains.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Game/SpecialSparkType.h"
#include "Game/UpgradeController.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Selectable.h"
#include "TestOutput.h"
#include "UI/Driving/UiDriver.h"
#include "UI/Floater/Floater.h"
#include "UI/ResetCeremony/ResetCeremonyView.h"
#include "UI/RewardCeremony/RewardCeremonyView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// These strings are built at start-up in the order they are written, so a path must stand below
// the ones it is made from.
const std::string Screen = "MainScreen/";
const std::string TabButtons = Screen + "BottomMenu/TabButtons/";
const std::string SparkRows = Screen + "BottomMenu/Tabs/Sparks/TabBalls/Rows/";
const std::string CheapestUpgrade = Screen + "BottomMenu/Tabs/Upgrades/TabUpgrades/Rows/Upgrade0/Button";
const std::string RestartTile = Screen + "BottomMenu/Tabs/Vault/TabVault/Content/Restart/Button";
const std::string ProgressPopup = Screen + "Popups/ProgressPopup";
const std::string AscendButton = ProgressPopup + "/Panel/Pages/Restart/ResetTab/AscendButton";
const std::string ResetCeremony = Screen + "Popups/ResetCeremony";
const std::string RewardCeremony = Screen + "Popups/RewardCeremony";
const std::string OfflineView = Screen + "OfflineProgress";
const std::string OfflineCollect = OfflineView + "/Buttons/CollectButton";
const std::string GiftFloater = Screen + "Floaters/Floater";
const std::string TopCollect = Screen + "TopPanel/CollectButton";

// The base offline cap: an absence of four hours earns the most one absence can.
constexpr double FourHours = 4.0 * 3600.0;

// Row(1, "Unlock") gives "MainScreen/BottomMenu/Tabs/Sparks/TabBalls/Rows/Ball1/Unlock".
std::string Row(int mergeLevel, const char* button) {
    return SparkRows + "Ball" + std::to_string(mergeLevel) + "/" + button;
}

// The real game on its real main screen, played as a person plays it: taps, holds and time passing. It only reads
// the game state, to decide as a player reading the screen would and to check what each step did.
class MainRoad : public Harness::GameHarness {
public:
    MainRoad() : GameHarness("MainRoad", false) {
        // The sink goes in before Boot, so errors logged while the game starts are caught too. It
        // captures this, which is why the destructor has to take it out again.
        Platform::Log::SetSinkForTests([this](Platform::Log::LogType type, std::string_view message) {
            if (type == Platform::Log::LogType::Error || type == Platform::Log::LogType::Exception) {
                Errors.emplace_back(message);
            }
        });
        UseMainScreen = true;
        RenderOffscreen = true;
        Boot();
    }

    void Shot(const std::string& name) {
        // An empty picture fails the check; a missing one makes file_size throw, which fails the
        // test as well.
        const std::filesystem::path file = TestOutput::ScreenFile("main-road-" + name + ".png");
        Screenshot(file);
        EXPECT_GT(std::filesystem::file_size(file), 0u) << file;
    }

    // Popups are built when they open and destroyed when they close: a missing one is not shown.
    bool IsShown(const std::string& path) {
        // Find wants somewhere to put its error text. It is dropped here, because an absent widget
        // is an ordinary answer to this question.
        std::string error;
        const Platform::GameObject* widget = UI::Driving::UiDriver::ForMainScreen(Host()).Find(path, &error);
        return widget != nullptr && widget->ActiveInHierarchy();
    }

    // Shown, and a tap would be taken (the driver refuses a tap on a widget that is not interactable).
    bool CanTap(const std::string& path) {
        // This lookup yields a reference, so it has no answer for an absent widget; ask IsShown
        // about popups that may not exist. A widget without a Selectable counts as tappable as
        // soon as it is active.
        Platform::GameObject& widget = Find(path);
        const auto* selectable = widget.GetComponent<Platform::Ui::Selectable>();
        return widget.ActiveInHierarchy() && (selectable == nullptr || selectable->IsInteractable());
    }

    void OpenTab(const char* tab) {
        Tap(TabButtons + tab);
        Advance(0.3);
    }

    // Gathers what the field earned into the money, as the top panel's button does.
    void CollectField() {
        // When the button cannot be tapped the money stays as it was, so a caller expecting the
        // waiting sum to arrive passes only if that sum was zero.
        if (CanTap(TopCollect)) {
            Tap(TopCollect);
            Advance(0.1);
        }
    }

    // The app goes to the background for this long and comes back; the offline view greets the player.
    void Leave(double seconds) {
        // The time has to pass between pause and resume to count as an absence. The half second
        // afterwards gives the offline view time to come up.
        AppPause();
        PassTime(seconds);
        AppResume();
        Advance(0.5);
    }

    // Buys the cheapest upgrade on offer while the money covers it; the next cheapest moves to the first row.
    void BuyAffordableUpgrades() {
        OpenTab("Upgrades");
        while (CanTap(CheapestUpgrade)) {
            // Counting before and after each tap keeps the loop finite: a tap that buys nothing
            // trips the ASSERT. That ASSERT returns from this helper alone, and the calling test
            // carries on with the failure recorded.
            const size_t before = BoughtUpgradeLevels();
            Tap(CheapestUpgrade);
            Advance(0.2);
            ASSERT_EQ(BoughtUpgradeLevels(), before + 1);
        }
    }

    size_t BoughtUpgradeLevels() {
        size_t levels = 0;
        for (const auto& [type, bought] : State().UpgradesV2) {
            levels += static_cast<size_t>(bought.NumberOfPurchasedUpgradeLevels());
        }
        return levels;
    }

    // Unlocks and merges from the top row down, fills the first row again, then levels up the best spark.
    void SpendOnSparks() {
        OpenTab("Sparks");
        // Going down from the top lets a full row merge upwards before the row below merges into
        // it. With rows 0 and 1 both full, row 1 empties into row 2 first and then has room for
        // the spark made from row 0.
        for (int level = Game::BallModel::NumberOfBalls - 1; level >= 1; --level) {
            // A row offers Unlock for its first spark and AddBall for later ones. Each is asked
            // about afresh, since the tap before may have changed what can be paid for.
            for (const char* button : {"Unlock", "AddBall"}) {
                if (CanTap(Row(level, button))) {
                    Tap(Row(level, button));
                    // The ten sparks fly together before the merged one lands.
                    Advance(1.5);
                }
            }
        }
        // Row 0 comes after the merges because a merge empties it; filling it first would leave it
        // empty for the next absence.
        if (CanTap(Row(0, "AddBall"))) {
            Hold(Row(0, "AddBall"), 3.0);
        }
        // The highest level is read after the merges, so a row unlocked in this very pass is the
        // one that gets the level-ups.
        const std::string levelUp = Row(State().GetHighestBallMergeLevel(), "LevelUp");
        if (CanTap(levelUp)) {
            Hold(levelUp, 3.0);
        }
    }

    // Returns a copy, indexed by merge level: {0, 1, 0, 0, 0, 0} is a single spark on level 1.
    std::vector<int> Sparks() { return State().CurrentBalls; }

    // The sink holds a pointer to this object, so it must be gone before Errors is destroyed, or a
    // later log line would write into a dead vector.
    ~MainRoad() { Platform::Log::SetSinkForTests({}); }

    // Errors and exceptions the game logged on the way.
    std::vector<std::string> Errors;
};

TEST(MainRoadTest, ANewRunPlayedByTouchReachesTheFirstAscensionAndCollectsItsOfflineProgress) {
    MainRoad game;
    game.Advance(1.0);

    // A new run: one spark, no money, the first level.
    EXPECT_EQ(game.State().Money, 0.0);
    EXPECT_EQ(game.Sparks(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(game.State().CurrentLevel, 1);
    EXPECT_EQ(game.State().NumAscensions, 0);
    game.Shot("sparks-tab");

    // The first levels fall to the one spark; what it earns waits in the top panel until collected.
    for (int i = 0; i < 6; ++i) {
        // The waiting sum is read after the five seconds and before the collecting. What the field
        // earns during the collecting itself goes to the uncollected money, so the exact
        // comparison still holds.
        game.Advance(5.0);
        const double waiting = game.State().UncollectedMoney;
        const double money = game.State().Money;
        game.CollectField();
        EXPECT_EQ(game.State().Money, money + waiting);
    }
    EXPECT_GE(game.State().CurrentLevel, 2) << "the first level was finished";

    {
        SCOPED_TRACE("a spark bought for exactly its price");
        ASSERT_TRUE(game.CanTap(Row(0, "AddBall"))) << "money " << game.State().Money;
        // The price has to be read before the tap: afterwards the same call would quote the spark
        // after this one.
        const double price = Game::BallModel::Get(0).GetCostsForNextBall();
        const double money = game.State().Money;
        game.Tap(Row(0, "AddBall"));
        game.Advance(0.1);
        EXPECT_EQ(game.Sparks()[0], 2);
        EXPECT_DOUBLE_EQ(game.State().Money, money - price);
    }

    {
        SCOPED_TRACE("four hours away: the offline view books the money at once, the collect button only closes it");
        const double money = game.State().Money;
        game.Leave(FourHours);
        ASSERT_TRUE(game.IsShown(OfflineView));
        game.Advance(2.5);
        game.Shot("offline-view");
        EXPECT_GT(game.State().Money, money);
        EXPECT_GT(game.State().CurrentLevel, 5) << "levels were finished while away";
        // Read once the view has been up for about three seconds, so a second booking by the
        // collect button would show as a difference.
        const double booked = game.State().Money;
        game.Tap(OfflineCollect);
        game.Advance(0.5);
        EXPECT_FALSE(game.IsShown(OfflineView));
        EXPECT_EQ(game.State().Money, booked);
    }

    {
        SCOPED_TRACE("holding the buy button fills the first row");
        // Row 0 holds two sparks at this point, so the hold has to buy eight more.
        game.Hold(Row(0, "AddBall"), 4.0);
        EXPECT_EQ(game.Sparks()[0], 10);
        EXPECT_FALSE(game.CanTap(Row(0, "AddBall"))) << "a full row sells no more";
    }

    {
        SCOPED_TRACE("ten sparks merge into the first spark of the next level");
        ASSERT_TRUE(game.CanTap(Row(1, "Unlock")));
        game.Tap(Row(1, "Unlock"));
        game.Advance(1.5);
        // The merge uses up the whole row: {10, 0, ...} becomes {0, 1, ...}.
        EXPECT_EQ(game.Sparks(), (std::vector<int>{0, 1, 0, 0, 0, 0}));
        EXPECT_TRUE(game.State().IsMergeLevelUnlocked(1));
        EXPECT_TRUE(game.IsShown(Row(1, "LevelUp")));
        EXPECT_FALSE(game.IsShown(Row(1, "Unlock")));
    }

    {
        SCOPED_TRACE("a level-up bought for exactly its price");
        // This second absence earns the money for the level-up, since the merge has left a single
        // spark on the field.
        game.Leave(FourHours);
        game.Tap(OfflineCollect);
        game.Advance(0.5);
        int count = 0;
        const double price = Game::BallModel::Get(1).GetLevelUpCosts(1, false, count);
        const double money = game.State().Money;
        ASSERT_TRUE(game.CanTap(Row(1, "LevelUp"))) << "money " << money << ", price " << price;
        game.Tap(Row(1, "LevelUp"));
        game.Advance(0.1);
        EXPECT_EQ(game.State().GetBallUpgradeLevel(1), 1);
        EXPECT_DOUBLE_EQ(game.State().Money, money - price);
    }

    {
        SCOPED_TRACE("the cheapest upgrade bought for exactly the price it shows");
        game.OpenTab("Upgrades");
        game.Shot("upgrades-tab");
        ASSERT_NE(Game::UpgradeController::Instance, nullptr);
        // The offers are fetched before the tap, while the first of them is still the one standing
        // in row Upgrade0. The money must then fall by UpgradeCost of its MoneyCost, not by the
        // raw MoneyCost.
        const auto offers = Game::UpgradeController::Instance->GetAvailableUpgrades();
        ASSERT_FALSE(offers.empty());
        const double money = game.State().Money;
        ASSERT_TRUE(game.CanTap(CheapestUpgrade)) << "money " << money;
        game.Tap(CheapestUpgrade);
        game.Advance(0.2);
        EXPECT_EQ(game.BoughtUpgradeLevels(), 1u);
        EXPECT_DOUBLE_EQ(game.State().Money, money - Game::Calculate::UpgradeCost(offers.front().MoneyCost));
    }

    // The grind: four-hour absences, each one's money spent on upgrades and sparks, until ten soul sparks wait.
    int absences = 2;
    // The count starts at two for the absences already spent above, so at most 38 more follow. The
    // limit stops a game that no longer progresses, and the ASSERT after the loop then reports it.
    while (game.State().Soulballs() < 10.0 && absences < 40) {
        const double damage = game.State().TotalDamageDealt;
        game.Leave(FourHours);
        ++absences;
        ASSERT_TRUE(game.IsShown(OfflineView)) << "absence " << absences;
        game.Tap(OfflineCollect);
        game.Advance(0.5);
        EXPECT_GT(game.State().TotalDamageDealt, damage);
        // Upgrades have first call on the money and sparks take what is left. What is collected
        // from the field last is there for the next round.
        game.BuyAffordableUpgrades();
        game.SpendOnSparks();
        game.CollectField();
    }
    // Kept for the checks after the ascension, which compare exactly. The gift and vault steps in
    // between must therefore leave the number of soul sparks alone.
    const double soulSparks = game.State().Soulballs();
    ASSERT_GE(soulSparks, 10.0);
    // Puts the number of absences into the test's XML report, where a change in the game's pace
    // can be seen.
    RecordProperty("absences", absences);
    EXPECT_GE(game.State().GetHighestBallMergeLevel(), 2) << "merges went on up the rows";
    EXPECT_GT(game.State().GetBallUpgradeLevel(game.State().GetHighestBallMergeLevel()), 0);

    {
        SCOPED_TRACE("a gift from the levels cleared away floats above the field and opens in the reward ceremony");
        ASSERT_TRUE(game.IsShown(GiftFloater)) << game.State().UncollectedRewards.size() << " rewards waiting";
        const auto* floater = game.Find(GiftFloater).GetComponent<UI::Floater::Floater>();
        ASSERT_NE(floater, nullptr);
        // Holding a shared pointer keeps the reward readable after the tap, when the floater and
        // the list of waiting rewards may have let go of it.
        const std::shared_ptr<Game::Reward> gift = floater->Reward();
        ASSERT_NE(gift, nullptr);
        const size_t waiting = game.State().UncollectedRewards.size();
        const double money = game.State().Money;
        const int premium = Game::Persistence::MetaState::Instance->Premium;
        game.Tap(GiftFloater);
        game.Advance(1.0);
        ASSERT_TRUE(game.IsShown(RewardCeremony));
        // The ceremony gets a two-second hold first; the separate tap after the picture is what
        // closes it.
        game.Hold(RewardCeremony, 2.0);
        game.Advance(1.0);
        game.Shot("reward-ceremony");
        game.Tap(RewardCeremony);
        game.Advance(3.0);
        EXPECT_FALSE(game.IsShown(RewardCeremony));
        EXPECT_EQ(game.State().UncollectedRewards.size(), waiting - 1);
        // Cash is checked for a rise and premium for the exact amount. A gift of another type is
        // covered just by the shorter list of waiting rewards.
        if (gift->RewardType == Game::RewardType::Cash) {
            EXPECT_GT(game.State().Money, money) << gift->ToString();
        } else if (gift->RewardType == Game::RewardType::Premium) {
            EXPECT_EQ(Game::Persistence::MetaState::Instance->Premium, premium + gift->NumValueAsInt());
        }
    }

    {
        SCOPED_TRACE("the vault's restart tile opens the progress popup, whose ascend button is offered");
        game.OpenTab("Vault");
        game.Shot("vault");
        game.Tap(RestartTile);
        game.Advance(1.0);
        ASSERT_TRUE(game.IsShown(ProgressPopup));
        EXPECT_TRUE(game.CanTap(AscendButton));
        game.Shot("progress-popup");
    }

    {
        SCOPED_TRACE("ascending banks the soul sparks behind the reset ceremony");
        // Read before the tap, because ascending sets the level back to 1 while SeedAddAscension
        // takes on the level that was left.
        const int levelBefore = game.State().CurrentLevel;
        game.Tap(AscendButton);
        game.Advance(1.0);
        EXPECT_FALSE(game.IsShown(ProgressPopup));
        ASSERT_TRUE(UI::ResetCeremony::ResetCeremonyView::IsShowing());
        // The state has already been reset here, while the ceremony still covers the screen; the
        // game stays paused until the ceremony is gone.
        EXPECT_TRUE(game.Controller().IsPaused());
        EXPECT_EQ(game.State().NumAscensions, 1);
        EXPECT_EQ(game.State().CollectedSoulballs, soulSparks);
        EXPECT_EQ(game.State().SeedAddAscension, levelBefore);
        game.Advance(4.0);
        game.Shot("reset-ceremony");
        game.Tap(ResetCeremony);
        game.Advance(3.0);
        EXPECT_FALSE(UI::ResetCeremony::ResetCeremonyView::IsShowing());
        EXPECT_FALSE(game.Controller().IsPaused());
    }

    {
        SCOPED_TRACE("the next run starts over with the soul-spark bonus");
        // The damage check at the end of this block depends on the sparks banked: with ten of them
        // it expects 1.0 + 0.1 * 10 = 2.0.
        const Game::GameState& state = game.State();
        EXPECT_EQ(state.CurrentLevel, 1);
        EXPECT_EQ(state.Money, 0.0);
        EXPECT_EQ(state.CurrentBalls, (std::vector<int>{1, 0, 0, 0, 0, 0}));
        EXPECT_EQ(game.BoughtUpgradeLevels(), 0u);
        EXPECT_EQ(state.GetBallUpgradeLevel(1), 0);
        EXPECT_EQ(state.Soulballs(), 0.0) << "the new run gathers its own soul sparks from nothing";
        // Each banked soul spark adds a tenth to every spark's damage.
        EXPECT_DOUBLE_EQ(Game::Calculate::BallDamage(0, Game::SpecialSparkType::None, false), 1.0 + 0.1 * soulSparks);
    }

    {
        SCOPED_TRACE("play goes on: the field earns and a spark is bought");
        game.OpenTab("Sparks");
        // The button is tested before each wait, so the loop ends as soon as a spark can be paid
        // for and after at most four rounds of five seconds.
        for (int i = 0; i < 4 && !game.CanTap(Row(0, "AddBall")); ++i) {
            game.Advance(5.0);
            game.CollectField();
        }
        ASSERT_TRUE(game.CanTap(Row(0, "AddBall")));
        game.Tap(Row(0, "AddBall"));
        game.Advance(0.1);
        EXPECT_EQ(game.Sparks()[0], 2);
    }

    {
        SCOPED_TRACE("hours away after the ascension: the offline money is booked once");
        const double money = game.State().Money;
        game.Leave(3.0 * 3600.0);
        ASSERT_TRUE(game.IsShown(OfflineView));
        game.Advance(2.5);
        game.Shot("offline-after-ascension");
        const double booked = game.State().Money;
        EXPECT_GT(booked, money);
        game.Tap(OfflineCollect);
        game.Advance(0.5);
        EXPECT_FALSE(game.IsShown(OfflineView));
        EXPECT_EQ(game.State().Money, booked);
        // A look away shorter than the offline threshold earns nothing more and shows nothing.
        game.Leave(10.0);
        EXPECT_FALSE(game.IsShown(OfflineView));
        EXPECT_EQ(game.State().Money, booked);
    }

    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(game.Errors.empty()) << game.Errors.front();
}

} // namespace
