/*
 * Checks how owned upgrade levels turn into the game's factors, which upgrades are offered for
 * sale, and what a purchase changes. Tests write run levels into Env.State() and enhancement
 * levels into Env.Meta(), then either call Recalculate on the detached Upgrades controller or let
 * the attached one from Live() react to the UpgradesChanged notice. Purchase tests keep a
 * RecordingHub beside the controller and compare the recorded notices in order. The fixture gives
 * each test fresh state, while tests that loop over cases reset the parts they depend on
 * themselves.
 */
#include "Game/UpgradeController.h"
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/RecordingHub.h"
#include "Game/Ball.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/Run.h"
#include "Game/UpgradeModel.h"
#include "UI/LongPressButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Game::UpgradeController;
using Game::UpgradeModel;
using Game::UpgradeType;

// The id must name an existing upgrade, because the lookup result is dereferenced directly.
const UpgradeModel& Model(std::string_view id) {
    return *UpgradeModel::GetUpgradeModel(id);
}

// Levels 0 to count - 1 bought.
Game::UpgradeLevels Bought(int count) {
    // Bought(3) yields {0, 1, 2} and Bought(0) an empty set. The count must not be negative, since
    // the cast to size_t would turn it into a huge length.
    std::vector<int> levels(static_cast<std::size_t>(count));
    std::iota(levels.begin(), levels.end(), 0);
    return Game::UpgradeLevels(std::move(levels));
}

class UpgradeControllerTest : public testing::Test {
protected:
    // A controller that recomputes on UpgradesChanged, installed for the rest of the test.
    UpgradeController& Live() {
        // Without Attach the controller would ignore the UpgradesChanged notice and keep its
        // factors until Recalculate is called by hand, which is how the tests drive the Upgrades
        // member.
        live_.Attach();
        Env.Install(UpgradeController::Instance, &live_);
        return live_;
    }

    // Members are built in this order and destroyed in reverse, so the environment exists before
    // both controllers and outlives them.
    Fakes::GameTestEnvironment Env;
    UpgradeController live_;
    UpgradeController Upgrades;
};

// The factor each upgrade or enhancement moves, at a level count; everything else stays at its starting value.
TEST_F(UpgradeControllerTest, EachUpgradeMovesItsFactorByLevel) {
    // For a run upgrade the level is the number of levels bought, for an enhancement it is the
    // stored level. The field function picks the one factor to compare.
    struct Case {
        const char* id;
        int level;
        std::function<double(const UpgradeController&)> field;
        double expected;
    };
    auto damage = [](const UpgradeController& u) { return u.BallDamage; };
    auto money = [](const UpgradeController& u) { return u.MoneyFactor; };
    auto newBall = [](const UpgradeController& u) { return u.NewBallCosts; };
    auto levelUp = [](const UpgradeController& u) { return u.LevelUpCosts; };
    // Float factors are widened to double for the comparison, so their expected values are
    // computed in float and widened too. A plain 1.44 would differ from 1.44f by far more than
    // EXPECT_DOUBLE_EQ tolerates.
    auto speedMin = [](const UpgradeController& u) { return static_cast<double>(u.BallSpeedMin); };
    auto speedMax = [](const UpgradeController& u) { return static_cast<double>(u.BallSpeedMax); };
    // Run upgrades compound per level: three levels of "bd" give 1.25 * 1.25 * 1.25 = 1.953125,
    // and three of "dbm" give 2 * 3 * 4 = 24. The percentage enhancements grow linearly instead:
    // ten levels of "pDB" give 1 + 10 * 0.01 = 1.1, not 1.01 to the tenth power.
    const std::vector<Case> cases = {
        {"bd", 1, damage, 1.25},
        {"bd", 3, damage, 1.953125},
        // Four doublings and the quintupling of the fifth level.
        {"dbd", 5, damage, 80.0},
        {"dbm", 1, money, 2.0},
        {"dbm", 3, money, 24.0},
        {"bcd", 2, newBall, 0.5625},
        {"sbcd", 2, newBall, 0.0625},
        {"mbcd", 1, newBall, 0.01},
        {"ucd", 1, levelUp, 0.75},
        {"sucd", 2, levelUp, 0.0625},
        {"mucd", 2, levelUp, 0.0001},
        {"bsmi", 2, speedMin, static_cast<double>(1.44f)},
        {"bsma", 2, speedMax, static_cast<double>(1.15f * 1.15f)},
        {"usd", 3, [](const UpgradeController& u) { return u.SuddenDeathObstacles; }, 3.0},
        {"usdd", 2, [](const UpgradeController& u) { return static_cast<double>(u.SuddenDeathDelay); }, -5.0},
        {"usdti", 3, [](const UpgradeController& u) { return static_cast<double>(u.SuddenDeathTargetInterval); },
         static_cast<double>(-0.3f)},
        {"pDB", 10, damage, 1.1},
        {"pMB", 5, [](const UpgradeController& u) { return u.MoneyEarnedBonus; }, 1.1},
        {"pSB", 10, speedMin, static_cast<double>(1.1f)},
        {"pSB", 10, speedMax, static_cast<double>(1.1f)},
        {"pACR", 5, newBall, 0.9},
        {"pLCR", 20, levelUp, 0.6},
        {"pTTR", 3, [](const UpgradeController& u) { return static_cast<double>(u.TimeToTargetingReduction); }, 0.75},
        {"pOGD", 3, [](const UpgradeController& u) { return u.OfflineGainsDurationSeconds; }, 1800.0},
        {"pOGP", 5, [](const UpgradeController& u) { return static_cast<double>(u.OfflineGainsPercentage); },
         static_cast<double>(0.02f * 5.0f)},
        {"pSSEB", 2, [](const UpgradeController& u) { return u.SoulSparksEffectBonus; },
         static_cast<double>(0.03f * 2.0f)},
        {"pBD", 1, [](const UpgradeController& u) { return u.PermanentBoostDurationSeconds; }, 300.0},
        {"pBD2", 3, [](const UpgradeController& u) { return u.PermanentBoostDurationSeconds; }, 540.0},
        {"pMDF", 3, [](const UpgradeController& u) { return static_cast<double>(u.MergeDurationFactor); },
         static_cast<double>(1.0f - 0.1f * 3.0f)},
        {"pHBDF", 5, [](const UpgradeController& u) { return static_cast<double>(u.HoldButtonDelayFactor); },
         static_cast<double>(1.0f - 0.1f * 5.0f)},
        {"pNCU", 1, [](const UpgradeController& u) { return u.NimbraControlsUnlocked ? 1.0 : 0.0; }, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " x" + std::to_string(c.level));
        // Both stores are emptied for each case. Otherwise the "bd" levels of an earlier row would
        // still multiply the damage expected for "dbd".
        Env.State().UpgradesV2.clear();
        Env.Meta().Enhancements.clear();
        const UpgradeModel& model = Model(c.id);
        // Enhancements belong to the account and are stored as a level under their string id,
        // while run upgrades belong to the run and are stored as a set of levels under their type.
        if (model.IsPremiumUpgrade()) {
            Env.Meta().Enhancements[model.Id] = c.level;
        } else {
            Env.State().UpgradesV2[model.UpgradeType] = Bought(c.level);
        }
        Upgrades.Recalculate();
        EXPECT_DOUBLE_EQ(c.field(Upgrades), c.expected);
    }
}

TEST_F(UpgradeControllerTest, FactorsCombineAndTheCountNotTheHighestLevelTakesEffect) {
    // Three levels are owned although the highest is 5. The count gives 1.25 to the third power,
    // 1.953125, whereas treating 5 as the level reached would mean six steps, about 3.81.
    Env.State().UpgradesV2[UpgradeType::BallDamage] = Game::UpgradeLevels({0, 1, 5});
    Env.State().UpgradesV2[UpgradeType::PriceReductionNewBall] = Bought(2);
    Env.Meta().Enhancements["pACR"] = 5;
    Env.Meta().Enhancements["pBD"] = 1;
    Env.Meta().Enhancements["pBD2"] = 2;
    Env.Meta().Enhancements["pDB"] = 10;
    Upgrades.Recalculate();
    // A run upgrade and an enhancement that move the same factor are multiplied with each other,
    // not added.
    EXPECT_DOUBLE_EQ(Upgrades.BallDamage, 1.953125 * 1.1);
    EXPECT_DOUBLE_EQ(Upgrades.NewBallCosts, 0.5625 * 0.9);
    // The two boost enhancements add up: 300 seconds from the single "pBD" level plus 2 * 180 from
    // "pBD2" makes 660.
    EXPECT_EQ(Upgrades.PermanentBoostDurationSeconds, 660);

    // A recomputation starts from scratch: what the run no longer holds is gone.
    Env.State().UpgradesV2.clear();
    Env.Meta().Enhancements.clear();
    Upgrades.Recalculate();
    EXPECT_EQ(Upgrades.BallDamage, 1.0);
    EXPECT_EQ(Upgrades.NewBallCosts, 1.0);
    EXPECT_EQ(Upgrades.PermanentBoostDurationSeconds, 0);
}

// The merge flight and the hold interval follow the account in effect: an account without the enhancements (a
// restore) gets the base timings back instead of the shorter ones of the account before.
TEST_F(UpgradeControllerTest, ClassWideTimingsAreResetWhenTheEnhancementsAreGone) {
    // The two timings are read through static calls that take no controller, so the controller
    // under test is made the shared instance first.
    Env.Install(UpgradeController::Instance, &Upgrades);
    Env.Meta().Enhancements["pMDF"] = 5;
    Env.Meta().Enhancements["pHBDF"] = 5;
    Upgrades.Recalculate();
    EXPECT_FLOAT_EQ(Game::Ball::MERGE_FLY_TO_TARGET_DURATION(), 1.0f - 0.1f * 5.0f);
    // Five levels take 10% each off the base of 0.16 seconds, which leaves 0.08.
    EXPECT_FLOAT_EQ(UI::LongPressButton::INTERVAL_SECONDS(), 0.16f * (1.0f - 0.1f * 5.0f));
    Env.Meta().Enhancements.clear();
    Upgrades.Recalculate();
    EXPECT_EQ(Game::Ball::MERGE_FLY_TO_TARGET_DURATION(), Game::Ball::MERGE_FLY_TO_TARGET_DURATION_BASE);
    EXPECT_EQ(UI::LongPressButton::INTERVAL_SECONDS(), UI::LongPressButton::INTERVAL_SECONDS_BASE);
}

TEST_F(UpgradeControllerTest, UnknownEntriesAreSkippedWithAWarning) {
    Env.Meta().Enhancements["pXYZ"] = 3;
    Env.Meta().Enhancements["pDB"] = 10;
    // No model has the type value 99, so this entry stands for a run upgrade the game does not
    // know, as "pXYZ" does for enhancements.
    Env.State().UpgradesV2[static_cast<UpgradeType>(99)] = Bought(2);
    Upgrades.Recalculate();
    EXPECT_TRUE(Env.Logged("unknown upgrade: pXYZ"));
    EXPECT_TRUE(Env.Logged("unknown upgrade: 99"));
    // The known enhancement stored beside the unknown ones still counts in full, so an unknown
    // entry does not abort the recomputation.
    EXPECT_DOUBLE_EQ(Upgrades.BallDamage, 1.1);
}

TEST_F(UpgradeControllerTest, OffersAreTheTenCheapestLevelsNotBoughtYet) {
    // Levels 0, 1 and 5 bought: the offers of "bd" start at 2 and pass over 5.
    Env.State().UpgradesV2[UpgradeType::BallDamage] = Game::UpgradeLevels({0, 1, 5});
    const std::vector<UpgradeController::AvailableUpgrade> offers = Upgrades.GetAvailableUpgrades();
    std::vector<std::string> listed;
    for (const auto& offer : offers) {
        // An offer is written as id plus zero-based level, so "bd2" is the third level of "bd".
        listed.push_back(offer.UpgradeModel->Id + std::to_string(offer.UpgradeLevel));
        // The price carried by the offer must equal the model's own price for that level, or the
        // list would show a different amount from the one the model gives.
        EXPECT_DOUBLE_EQ(offer.MoneyCost, offer.UpgradeModel->Cost(offer.UpgradeLevel));
    }
    // The order is by price across all upgrades: "dbd0" at about 312,539 falls between "bd8" at
    // about 178,799 and "bd9" at about 552,070. The list ends after ten entries although "bd" has
    // many more levels.
    const std::vector<std::string> expected = {"bd2", "bd3", "bd4", "bd6", "bd7", "bd8", "dbd0", "bd9", "bd10", "bd11"};
    EXPECT_EQ(listed, expected);
}

TEST_F(UpgradeControllerTest, OffersStopAtTheLastLevel) {
    struct Case {
        const char* name;
        int speedMinBought;
        std::vector<std::string> offers;
    };
    // Every other run upgrade is bought out, so only the minimum-speed upgrade (4 levels) can be offered.
    const std::vector<Case> cases = {
        {"two below the maximum", 2, {"bsmi2", "bsmi3"}},
        {"one below", 3, {"bsmi3"}},
        {"at the maximum", 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const UpgradeModel* model : UpgradeModel::Models()) {
            // MaxLevel is a count, so this buys levels 0 to MaxLevel - 1 and leaves nothing of the
            // upgrade to offer.
            Env.State().UpgradesV2[model->UpgradeType] = Bought(model->MaxLevel);
        }
        // This must follow the loop, which also buys out the minimum-speed upgrade. With two
        // levels bought, 0 and 1 are owned and only 2 and 3 remain.
        Env.State().UpgradesV2[UpgradeType::BallSpeedMin] = Bought(c.speedMinBought);
        std::vector<std::string> listed;
        for (const auto& offer : Upgrades.GetAvailableUpgrades()) {
            listed.push_back(offer.UpgradeModel->Id + std::to_string(offer.UpgradeLevel));
        }
        EXPECT_EQ(listed, c.offers);
    }
    // Without a current run there are no levels to offer, and the call must return an empty list.
    Game::Run::Switch(nullptr);
    EXPECT_TRUE(Upgrades.GetAvailableUpgrades().empty());
}

TEST_F(UpgradeControllerTest, BuyingARunUpgradeChargesCountsAndAnnounces) {
    UpgradeController& live = Live();
    Env.State().Money = 10000.0;
    Fakes::RecordingHub hub;

    EXPECT_TRUE(live.Purchase(Model("bd"), 0, false));

    // The first level of "bd" costs 3000, so 7000 of the 10000 remain.
    EXPECT_EQ(Env.State().Money, 7000.0);
    EXPECT_EQ(Env.State().UpgradesV2.at(UpgradeType::BallDamage).PurchasedLevels(), std::vector<int>{0});
    EXPECT_EQ(Env.State().GameStatistics->NumUpgradesPurchased, 1);
    EXPECT_EQ(Env.Meta().MetaStatistics->NumUpgradesPurchased, 1);
    EXPECT_EQ(Env.Meta().PlayerActions, 1);
    // The order matters: the money notice comes before the upgrade notice, and the player action
    // is announced last.
    EXPECT_EQ(hub.Events,
              (std::vector<std::string>{"MoneyChanged(7000,true)", "UpgradesChanged(bd)", "PlayerActionsChanged"}));
    // The recomputation ran inside UpgradesChanged.
    EXPECT_DOUBLE_EQ(live.BallDamage, 1.25);
}

// A stale view may offer a level that can no longer be bought; nothing is charged then.
TEST_F(UpgradeControllerTest, RunUpgradePurchasesThatCannotSucceedChangeNothing) {
    struct Case {
        const char* name;
        const char* id;
        int level;
        double money;
    };
    // Each row fails for one reason only. The first three have ample money, so only the level can
    // stop them: "bd" 1 is owned already, and "bsmi" has four levels, 0 to 3. In the last row
    // level 2 is the next free one, but even level 0 costs 3000.
    const std::vector<Case> cases = {
        {"level bought already", "bd", 1, 1e9},
        {"past the last level", "bsmi", 4, 1e30},
        {"negative level", "bd", -1, 1e9},
        {"not affordable", "bd", 2, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env.State().UpgradesV2.clear();
        Env.State().UpgradesV2[UpgradeType::BallDamage] = Bought(2);
        Env.State().Money = c.money;
        Env.Meta().PlayerActions = 0;
        // A new hub for each case starts with an empty record, so the check below sees only the
        // notices of this purchase.
        Fakes::RecordingHub hub;

        EXPECT_FALSE(Upgrades.Purchase(Model(c.id), c.level, false));

        EXPECT_EQ(Env.State().Money, c.money);
        EXPECT_EQ(Env.State().UpgradesV2.at(UpgradeType::BallDamage).NumberOfPurchasedUpgradeLevels(), 2);
        // A refused purchase must not leave even an empty entry behind for an upgrade that was
        // never bought, which an access with operator[] would insert.
        EXPECT_EQ(Env.State().UpgradesV2.count(UpgradeType::BallSpeedMin), 0u);
        EXPECT_EQ(Env.Meta().PlayerActions, 0);
        EXPECT_TRUE(hub.Events.empty());
    }
}

TEST_F(UpgradeControllerTest, BuyingAnEnhancementSpendsPremium) {
    Env.Meta().Premium = 12;
    Fakes::RecordingHub hub;

    // The level passed is the zero-based one to buy, equal to the number owned so far. Buying
    // level 0 charges the price of the first level, 10, and stores a level of 1.
    EXPECT_TRUE(Upgrades.Purchase(Model("pSB"), 0, false));

    EXPECT_EQ(Env.Meta().Premium, 2);
    EXPECT_EQ(Env.Meta().Enhancements.at("pSB"), 1);
    EXPECT_EQ(Env.Meta().MetaStatistics->NumEnhancementsPurchased, 1);
    EXPECT_EQ(hub.Events, (std::vector<std::string>{"PremiumSpent(10)", "MetaStateChanged", "UpgradesChanged(pSB)",
                                                    "PlayerActionsChanged"}));

    // The second level costs 15: not affordable, so the not-enough-premium popup and nothing else.
    hub.Events.clear();
    EXPECT_FALSE(Upgrades.Purchase(Model("pSB"), 1, false));
    EXPECT_EQ(Env.Meta().Enhancements.at("pSB"), 1);
    EXPECT_EQ(Env.Meta().Premium, 2);
    // The popup is the only recorded call, so the successful purchase before it opened nothing.
    EXPECT_EQ(Env.Ui.Calls, std::vector<std::string>{"ShowNotEnoughPrismsPopup"});
    EXPECT_TRUE(hub.Events.empty());
}

TEST_F(UpgradeControllerTest, EnhancementPurchasesOfAStaleLevelOrPastTheMaximumAreRefused) {
    struct Case {
        const char* name;
        const char* id;
        int owned;
        int offered;
    };
    // A valid offer has a level equal to the number owned. The first row offers 1 while 2 are
    // owned. The second row does match, so only the maximum of one level can refuse it.
    const std::vector<Case> cases = {
        {"owned level moved on", "pSB", 2, 1},
        {"at the maximum", "pNCU", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Premium is plentiful, so a refusal here cannot come from the price.
        Env.Meta().Premium = 100000;
        Env.Meta().Enhancements[c.id] = c.owned;
        EXPECT_FALSE(Upgrades.Purchase(Model(c.id), c.offered, false));
        EXPECT_EQ(Env.Meta().Premium, 100000);
        EXPECT_EQ(Env.Meta().Enhancements.at(c.id), c.owned);
    }
}

TEST_F(UpgradeControllerTest, SkippedEventsLeaveTheFactorsUntilTheCallerAnnounces) {
    UpgradeController& live = Live();
    Env.State().Money = 1e6;
    Fakes::RecordingHub hub;
    for (int level = 0; level < 3; ++level) {
        // The last argument suppresses the notices, while the levels are still bought and must be
        // bought in full for the final check.
        EXPECT_TRUE(live.Purchase(Model("bd"), level, true));
    }
    EXPECT_TRUE(hub.Events.empty());
    // The levels are owned by now, but the attached controller recomputes only on the notice, so
    // the damage still has its starting value.
    EXPECT_EQ(live.BallDamage, 1.0);
    EventBus::UpgradesChanged({});
    // One notice is enough for all three purchases, because the recomputation reads every owned
    // level: 1.25 to the third power is 1.953125.
    EXPECT_DOUBLE_EQ(live.BallDamage, 1.953125);
}

// Created at start-up before anyone else subscribes, the controller has recomputed by the time any later handler
// of the same notice reads the factors.
TEST_F(UpgradeControllerTest, HandlersAddedAfterCreationSeeTheNewFactors) {
    // The controller has to be attached before the handler below is added, since the order of
    // subscription is what this test relies on.
    UpgradeController& live = Live();
    double seen = 0.0;
    int owner = 0;
    EventBus::OnUpgradesChanged.Add(&owner, [&](std::string_view) { seen = live.BallDamage; });
    Env.Meta().Enhancements["pDB"] = 10;
    EventBus::UpgradesChanged("pDB");
    // The handler captures local variables by reference and must be removed before they go out of
    // scope. The address of owner serves as the key for that.
    EventBus::OnUpgradesChanged.Remove(&owner);
    EXPECT_DOUBLE_EQ(seen, 1.1);
}

} // namespace
