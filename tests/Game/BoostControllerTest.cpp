/*
 * Exercises the life of a boost: starting or prolonging it, turning it into factors and flags,
 * crediting pauses and removing it after its end. Boosts live in two lists, one in the running
 * game state and one in the meta state for the bundle that outlasts a run. Tests often write these
 * lists directly and then call UpdateBoostEffects, because the controller's public factors are
 * computed values and do not follow the lists by themselves. A fake clock moves time, while the
 * fixture, the test controller and the recording hub log what is announced and in which order.
 */
#include "Game/BoostController.h"
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/RecordingHub.h"
#include "Fakes/TestLanguage.h"
#include "Game/BoostModel.h"
#include "Game/Events/EventConfigController.h"
#include "Game/Events/EventsController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"
#include "Game/Run.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Game::ActiveBoost;
using Game::BoostController;
using Game::BoostEffectType;
using Game::BoostModel;
using Game::BoostType;
using Game::SpecialSparkType;

// The clock of the environment starts at this second, so expected end times are written as offsets
// from it.
constexpr int64_t Now = Fakes::GameTestEnvironment::Now;

// A boost controller whose field holds the special sparks the test gives it and records what it adds and removes.
class TestBoostController : public BoostController {
public:
    // Stands in for the play field. The controller asks it through HasSpecialSpark, and the add
    // and remove overrides keep it up to date.
    std::set<SpecialSparkType> OnField;
    std::vector<std::string> SparkCalls;

protected:
    bool HasSpecialSpark(SpecialSparkType type) const override { return OnField.contains(type); }
    void AddSpecialSpark(SpecialSparkType type) override {
        // The enum value becomes part of the text, so adding the drill, number 4, is logged as
        // "Add4". One list for both kinds of call keeps their relative order visible.
        SparkCalls.push_back("Add" + std::to_string(static_cast<int>(type)));
        OnField.insert(type);
    }
    void RemoveSpecialSpark(SpecialSparkType type) override {
        SparkCalls.push_back("Remove" + std::to_string(static_cast<int>(type)));
        OnField.erase(type);
    }
};

// One live event run with its saved state and configuration.
class FakeEvents final : public Game::Events::EventsController, public Game::Events::EventConfigController {
public:
    Model::EventGameStates::EventState State;
    Model::EventGameStates::EventConfiguration Config;

    Model::EventGameStates::EventState* GetEventStateWithId(std::string_view id) override {
        // Only the id of the one state is known; any other id yields null, as an event without
        // saved state would.
        return id == State.Id() ? &State : nullptr;
    }
    // Switching game states and prolonging the event have no effect here, since the tests need
    // only the lookups.
    void SwitchToGameStateWithId(std::string_view, Game::Events::EventTransitionType,
                                 Model::EventGameStates::EventState*, bool) override {}
    void ProlongEventDuration(float) override {}
    const Model::EventGameStates::EventConfiguration* Get(std::string_view configId) const override {
        return configId == Config.Id ? &Config : nullptr;
    }
};

// Puts the test controller in place as the shared instance and notes three bus events by name in
// the order they are raised. Raised collects across a whole test, so tests that check single steps
// clear it in between.
class BoostControllerTest : public testing::Test {
protected:
    BoostControllerTest() {
        Env.Install(BoostController::Instance, &Boosts);
        EventBus::OnStartBashing.Add(this, [this] { Raised.push_back("StartBashing"); });
        EventBus::OnBoostItemsChanged.Add(this, [this] { Raised.push_back("BoostItemsChanged"); });
        EventBus::OnBoostsChanged.Add(this, [this] { Raised.push_back("BoostsChanged"); });
    }
    ~BoostControllerTest() override {
        // The bus is global and its handlers capture this fixture. They have to go before the
        // members are destroyed, or a later test's event would write into a dead Raised list. The
        // fixture address is the key for both adding and removing.
        EventBus::OnStartBashing.Remove(this);
        EventBus::OnBoostItemsChanged.Remove(this);
        EventBus::OnBoostsChanged.Remove(this);
    }

    // Both helpers return references into the saved states, so a test can replace or extend the
    // lists without passing through activation and its side effects.
    std::vector<ActiveBoost>& Run() { return Env.State().ActiveBoosts; }
    std::vector<ActiveBoost>& Global() { return Env.Meta().ActiveGlobalBoosts; }
    // Dereferences the lookup directly, so it may only be called with a type that has a model.
    const BoostModel& ModelOf(BoostType type) { return *BoostModel::Find(type); }

    // Declared first and therefore destroyed last: the environment outlives the controller that
    // works on its states.
    Fakes::GameTestEnvironment Env;
    TestBoostController Boosts;
    std::vector<std::string> Raised;
};

TEST_F(BoostControllerTest, ActivationStartsOrProlongsTheBoostOfTheSameEffect) {
    struct Case {
        const char* name;
        std::vector<ActiveBoost> running;
        BoostType activated;
        bool prolonged;
        std::vector<ActiveBoost> runAfter;
    };
    const std::vector<Case> cases = {
        {"new boost", {}, BoostType::DamageTimesTwo, false, {{BoostType::DamageTimesTwo, Now + 3600}}},
        // The video prolongs the running damage item: no second entry.
        {"video onto item",
         {{BoostType::ItemDamageTimesTwo, Now + 100}},
         BoostType::DamageTimesTwo,
         true,
         {{BoostType::ItemDamageTimesTwo, Now + 100 + 3600}}},
        {"item onto ad offer",
         {{BoostType::AdOfferMoneyTimesTwo, Now + 50}},
         BoostType::MoneyTimesTwo,
         true,
         {{BoostType::AdOfferMoneyTimesTwo, Now + 50 + 5400}}},
        // Times ten is another effect than times two.
        {"other effect",
         {{BoostType::DamageTimesTwo, Now + 10}},
         BoostType::ItemDamageTimesTen,
         false,
         {{BoostType::DamageTimesTwo, Now + 10}, {BoostType::ItemDamageTimesTen, Now + 1800}}},
        {"never-ending stays so",
         {{BoostType::AutoCollect, ActiveBoost::NeverEnds}},
         BoostType::ItemAutoCollect,
         true,
         {{BoostType::AutoCollect, ActiveBoost::NeverEnds}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is replaced for each case, but the environment stays, so the activation
        // counters checked after the loop add up over all five cases.
        Run() = c.running;
        Raised.clear();
        // True means that an entry with the same effect was prolonged. That entry keeps its own
        // type and gains the duration of the newly activated one: 50 seconds left on the ad offer
        // become 50 + 5400.
        EXPECT_EQ(Boosts.ActivateBoost(ModelOf(c.activated)), c.prolonged);
        ASSERT_EQ(Run().size(), c.runAfter.size());
        for (std::size_t i = 0; i < Run().size(); ++i) {
            EXPECT_EQ(Run()[i].Type, c.runAfter[i].Type);
            EXPECT_EQ(Run()[i].EndsAtTimestamp, c.runAfter[i].EndsAtTimestamp);
        }
        EXPECT_TRUE(Global().empty());
        // Only the last event is compared, because an activation may raise others before it.
        EXPECT_EQ(Raised.back(), "BoostsChanged");
    }
    // Every activation counts, new or prolonged.
    EXPECT_EQ(Env.State().GameStatistics->BoostsActivated, 5);
    EXPECT_EQ(Env.Meta().MetaStatistics->BoostsActivated, 5);
}

TEST_F(BoostControllerTest, TheAdsFreeBundleRunsAcrossGameStatesAndGrowsWithItsLevel) {
    EXPECT_FALSE(Boosts.ActivateBoost(BoostModel::AdsFreeBoosts5DaysBoostModel()));
    ASSERT_EQ(Global().size(), 1u);
    // Five days are 432000 seconds, and the bundle adds 15 more.
    EXPECT_EQ(Global()[0].EndsAtTimestamp, Now + 432015);
    EXPECT_TRUE(Run().empty());
    // The single bundle entry makes each of these types count as active, though none of them has
    // an entry of its own. The item version of auto-collect is not part of it, as the check after
    // the loop shows.
    for (const BoostType type : {BoostType::AdsFreeBoosts5d, BoostType::DamageTimesTwo, BoostType::MoneyTimesTwo,
                                 BoostType::AutoCollect, BoostType::ProlongOfflineTime, BoostType::SpeedUp}) {
        EXPECT_TRUE(Boosts.IsBoostTypeActive(type)) << ToString(type);
    }
    EXPECT_FALSE(Boosts.IsBoostTypeActive(BoostType::ItemAutoCollect));
    EXPECT_EQ(Boosts.BallDamage, 2.0);
    EXPECT_EQ(Boosts.MoneyFactor, 2.0);
    EXPECT_TRUE(Boosts.AutoCollect && Boosts.AutoSpeedup && Boosts.OfflineTimeProlonged);

    // It ends after its last second; the next bundle lasts one day longer.
    Env.Clock.Advance(432016.0);
    // Created only now, so that it records the expiry and not the activation above.
    Fakes::RecordingHub hub;
    Boosts.CheckForExpiry();
    EXPECT_TRUE(Global().empty());
    EXPECT_EQ(Env.Meta().CurrentAdsFreeBoostsLevel, 2);
    EXPECT_EQ(hub.Events.front(), "MetaStateChanged");
    // At level 2 the same model gives six days: 518400 + 15 seconds.
    EXPECT_EQ(BoostModel::AdsFreeBoosts5DaysBoostModel().DurationSeconds(), 518415);
    EXPECT_FALSE(Boosts.AutoCollect);
}

TEST_F(BoostControllerTest, RunningBoostsMakeTheFactorsAndFlags) {
    struct Case {
        const char* name;
        std::vector<BoostType> running;
        double damage;
        double money;
        float speed;
        bool autoCollect;
        bool autoSpeedup;
        bool offline;
        bool suddenDeath;
    };
    const std::vector<Case> cases = {
        {"none", {}, 1, 1, 1.0f, false, false, false, false},
        {"doubled twice",
         {BoostType::DamageTimesTwo, BoostType::ItemDamageTimesTwo},
         4,
         1,
         1.0f,
         false,
         false,
         false,
         false},
        {"ten and two",
         {BoostType::ItemDamageTimesTen, BoostType::AdOfferDamageTimesTwo, BoostType::ItemMoneyTimesTen},
         20,
         10,
         1.0f,
         false,
         false,
         false,
         false},
        {"speed", {BoostType::BallSpeedPlus50Percent}, 1, 1, 1.5f, false, false, false, false},
        {"flags",
         {BoostType::AutoCollect, BoostType::SpeedUp, BoostType::ProlongOfflineTime, BoostType::ItemFrenzySpurt},
         1,
         1,
         1.0f,
         true,
         true,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run().clear();
        for (const BoostType type : c.running) {
            Run().push_back({type, Now + 60});
        }
        // Every case must start again from neutral values. The speed case expects damage 1 right
        // after a case that reached 20, which fails if factors are multiplied onto the old ones.
        // Equal effects do stack within one case: 2 x 2 = 4 and 10 x 2 = 20.
        Boosts.UpdateBoostEffects();
        EXPECT_EQ(Boosts.BallDamage, c.damage);
        EXPECT_EQ(Boosts.MoneyFactor, c.money);
        EXPECT_EQ(Boosts.BallSpeed, c.speed);
        EXPECT_EQ(Boosts.AutoCollect, c.autoCollect);
        EXPECT_EQ(Boosts.AutoSpeedup, c.autoSpeedup);
        EXPECT_EQ(Boosts.OfflineTimeProlonged, c.offline);
        EXPECT_EQ(Boosts.SuddenDeathOverride, c.suddenDeath);
    }
}

TEST_F(BoostControllerTest, AutoCollectGathersTheUncollectedMoney) {
    Env.State().UncollectedMoney = 40.0;
    Fakes::RecordingHub hub;
    Boosts.ActivateBoost(ModelOf(BoostType::AutoCollect));
    EXPECT_EQ(Env.State().Money, 40.0);
    EXPECT_EQ(Env.State().UncollectedMoney, 0.0);
    // The full list fixes the order: the money arrives and the uncollected amount drops to zero
    // before the boost itself is announced. The parentheses around the vector are needed because
    // the preprocessor would otherwise split the macro argument at its commas.
    EXPECT_EQ(hub.Events, (std::vector<std::string>{"MoneyChanged(40,true)", "UncollectedMoneyChanged(0)",
                                                    "UncollectedMoneyChanged(0)", "GameStateChanged",
                                                    "MetaStateChanged", "BoostsChanged"}));
}

// A boost is still running during its end second and gone at the first check after it.
TEST_F(BoostControllerTest, ExpiryRemovesBoostsOnceTheirEndSecondHasPassed) {
    struct Case {
        double advance;
        bool running;
    };
    // The advances add up, so the checks run at 0, 9, 10 and 11 seconds. The boost ends at 10 and
    // is still there in that second; at 11 it is gone.
    const std::vector<Case> cases = {{0.0, true}, {9.0, true}, {1.0, true}, {1.0, false}};
    Run() = {{BoostType::ItemMoneyTimesTen, Now + 10}, {BoostType::ProlongOfflineTime, Now + 1'000'000}};
    // Needed because the list was written directly. An expiry check that removes nothing does not
    // recompute, so the money factor would still be 1 in the first case.
    Boosts.UpdateBoostEffects();
    for (const Case& c : cases) {
        Env.Clock.Advance(c.advance);
        SCOPED_TRACE("now + " + std::to_string(Env.Clock.DeviceUnixSeconds() - Now));
        // Cleared before each check so that the counts below belong to this check alone.
        Env.Field.Calls.clear();
        Raised.clear();
        Boosts.CheckForExpiry();
        EXPECT_EQ(Boosts.IsBoostEffectActive(BoostEffectType::MoneyTimesTen), c.running);
        EXPECT_EQ(Boosts.MoneyFactor, c.running ? 10.0 : 1.0);
        // Only a removal recomputes, ends a forced sudden death and announces.
        EXPECT_EQ(Env.Field.Calls.size(), c.running ? 0u : 1u);
        EXPECT_EQ(Raised.size(), c.running ? 0u : 1u);
    }
    EXPECT_EQ(Run().size(), 1u);
}

// A run boost and the bundle ending in one check: both removals with their own consequences first (the spark
// leaves, the bundle level rises), then one announcement for each list.
TEST_F(BoostControllerTest, ARunBoostAndTheBundleEndingTogetherAnnounceAfterBothRemovals) {
    // The drill must be on the field beforehand, since the test expects the controller to take it
    // away when its item ends.
    Boosts.OnField = {SpecialSparkType::Drill};
    Run() = {{BoostType::ItemSparkDrill, Now + 10}};
    Global() = {{BoostType::AdsFreeBoosts5d, Now + 10}};
    Boosts.UpdateBoostEffects();
    const int level = Env.Meta().CurrentAdsFreeBoostsLevel;
    // The bundle level each announcement finds.
    std::vector<int> seen;
    // A second handler beside the one of the fixture, keyed by the address of the local list. It
    // reads the bundle level at the moment of each announcement, and it is removed before that
    // list goes out of scope.
    EventBus::OnBoostsChanged.Add(&seen, [this, &seen] { seen.push_back(Env.Meta().CurrentAdsFreeBoostsLevel); });
    Env.Clock.Advance(11.0);
    Boosts.CheckForExpiry();
    EventBus::OnBoostsChanged.Remove(&seen);
    EXPECT_EQ(Boosts.SparkCalls, (std::vector<std::string>{"Remove4"}));
    // Two announcements, one for each list, and both already see the raised level. If the first
    // list were announced before the second was processed, the first value would still be the old
    // level.
    EXPECT_EQ(seen, (std::vector<int>{level + 1, level + 1}));
    EXPECT_TRUE(Run().empty());
    EXPECT_TRUE(Global().empty());
}

// The routine checks at its first call and then every 0.5 s of game time.
TEST_F(BoostControllerTest, TheExpiryRoutineChecksEveryHalfSecond) {
    // Ends in the current second, so the first check still keeps it and one more second of clock
    // time makes it due.
    Run() = {{BoostType::ItemAutoSpeedup, Now}};
    struct Step {
        double gameTime;
        double advanceClock;
        bool stillRunning;
    };
    const std::vector<Step> steps = {
        {0.0, 0.0, true}, // first call: check (ends this second) and effects
        {0.2, 1.0, true}, // the end has passed, but no check is due
        {0.49, 0.0, true},
        {0.5, 0.0, false}, // due
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("game time " + std::to_string(s.gameTime));
        Env.Clock.Advance(s.advanceClock);
        // Two clocks are involved: the game time passed in decides whether a check is due, and the
        // device clock decides whether the boost has ended. At 0.2 the boost is over but stays
        // listed until the check at 0.5.
        Boosts.Update(s.gameTime);
        EXPECT_EQ(!Run().empty(), s.stillRunning);
    }
    EXPECT_FALSE(Boosts.AutoSpeedup);
}

TEST_F(BoostControllerTest, GamePausesUnderTenMinutesAreCreditedToRunningBoosts) {
    struct Case {
        double pause;
        int64_t credited;
    };
    const std::vector<Case> cases = {{0.0, 0}, {100.0, 100}, {599.9, 599}, {600.0, 0}, {3600.0, 0}, {-5.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("pause " + std::to_string(c.pause));
        // Both lists are rebuilt for each case, otherwise earlier credits would add up.
        Run() = {{BoostType::DamageTimesTwo, Now + 30},
                 {BoostType::ProlongOfflineTime, Now + 50},
                 {BoostType::AutoCollect, ActiveBoost::NeverEnds}};
        Global() = {{BoostType::AdsFreeBoosts5d, Now + 70}};
        Boosts.CreditGamePause(c.pause);
        // Fractions are dropped, so 599.9 seconds credit 599. A pause of exactly 600 is already
        // too long, and a negative one credits nothing.
        EXPECT_EQ(Run()[0].EndsAtTimestamp, Now + 30 + c.credited);
        // The prolonged offline time and never-ending boosts do not move.
        EXPECT_EQ(Run()[1].EndsAtTimestamp, Now + 50);
        EXPECT_EQ(Run()[2].EndsAtTimestamp, ActiveBoost::NeverEnds);
        EXPECT_EQ(Global()[0].EndsAtTimestamp, Now + 70 + c.credited);
    }
}

TEST_F(BoostControllerTest, RemainingSecondsSaturateAndAreMinusOneWithoutTheBoost) {
    EXPECT_EQ(Boosts.GetRemainingSecondsForBoost(BoostType::ProlongOfflineTime), -1);
    Boosts.ActivateBoost(ModelOf(BoostType::ProlongOfflineTime));
    // A single prolongation reports its whole duration, which still fits an int. The second
    // activation adds the same duration to the end, and the result is clamped to the int maximum
    // instead of wrapping to a negative number. A boost that never ends reports the same maximum.
    EXPECT_EQ(Boosts.GetRemainingSecondsForBoost(BoostType::ProlongOfflineTime), BoostModel::UntilUsedUp);
    // Watched twice, the end lies beyond the int range.
    Boosts.ActivateBoost(ModelOf(BoostType::ProlongOfflineTime));
    EXPECT_EQ(Boosts.GetRemainingSecondsForBoost(BoostType::ProlongOfflineTime), std::numeric_limits<int>::max());
    Run().push_back({BoostType::AutoCollect, ActiveBoost::NeverEnds});
    EXPECT_EQ(Boosts.GetRemainingSecondsForBoost(BoostType::AutoCollect), std::numeric_limits<int>::max());

    // Using up the prolongation removes the boost even though its end is far away, and the flag is
    // recomputed in the same call.
    Boosts.ConsumeOfflineTimeProlongation();
    EXPECT_EQ(Boosts.GetRemainingSecondsForBoost(BoostType::ProlongOfflineTime), -1);
    EXPECT_FALSE(Boosts.OfflineTimeProlonged);
}

TEST_F(BoostControllerTest, SpecialSparkItemsBringTheirSparkAndTakeItAlongWhenTheyEnd) {
    Boosts.ActivateBoost(BoostModel::ItemGhostSparkBoostModel());
    Boosts.ActivateBoost(BoostModel::ItemSparkDrillBoostModel());
    EXPECT_EQ(Boosts.SparkCalls, (std::vector<std::string>{"Add1", "Add4"}));
    // The ghost spark also leaves its start time in the run state.
    EXPECT_EQ(Env.State().LastGhostSpark, Now);
    // Special-spark items are not counted as activated boosts.
    EXPECT_EQ(Env.State().GameStatistics->BoostsActivated, 0);

    Boosts.SparkCalls.clear();
    // Both items have ended after 91 seconds. The sparks leave in the opposite order of their
    // arrival: the drill, 4, before the ghost, 1.
    Env.Clock.Advance(91.0);
    Boosts.CheckForExpiry();
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(Boosts.SparkCalls, (std::vector<std::string>{"Remove4", "Remove1"}));
}

TEST_F(BoostControllerTest, UsingBoostItemsHonoursTheLimitAndWhatIsRunning) {
    // Supplies the limit text with its placeholder, so that the last part can check that the
    // number is filled in.
    Fakes::TestLanguage language(
        std::map<std::string, std::string>{{"Popups/MaximumNumberOfBoostsBody", "At most {AMOUNT} at once."}});
    struct Case {
        const char* name;
        std::vector<BoostType> running;
        BoostType used;
        // Title term of the refusal; empty when the item is used.
        std::string refusal;
    };
    // Two running items fill the limit, so a third is refused unless it prolongs an effect that
    // already runs or is auto-collect. An item whose effect the bundle already grants is refused
    // with a different popup.
    const std::vector<Case> cases = {
        {"free slot", {BoostType::ItemDamageTimesTen}, BoostType::ItemMoneyTimesTen, ""},
        {"third item",
         {BoostType::ItemDamageTimesTen, BoostType::ItemMoneyTimesTen},
         BoostType::ItemAutoSpeedup,
         "Popups/MaximumNumberOfBoostsTitle"},
        {"same effect prolongs",
         {BoostType::ItemDamageTimesTen, BoostType::ItemMoneyTimesTen},
         BoostType::ItemDamageTimesTenLong,
         ""},
        {"auto-collect always",
         {BoostType::ItemDamageTimesTen, BoostType::ItemMoneyTimesTen},
         BoostType::ItemAutoCollect,
         ""},
        // Auto-collect and video boosts do not count against the limit.
        {"auto-collect not counted",
         {BoostType::ItemAutoCollect, BoostType::DamageTimesTwo, BoostType::ItemFrenzySpurt},
         BoostType::ItemMoneyTimesTen,
         ""},
        {"inside the bundle",
         {BoostType::AdsFreeBoosts5d},
         BoostType::ItemAutoCollect,
         "Boosts/BoostView/PopupTitleNotNecessary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run().clear();
        Global().clear();
        for (const BoostType type : c.running) {
            (type == BoostType::AdsFreeBoosts5d ? Global() : Run()).push_back({type, Now + 600});
        }
        Boosts.UpdateBoostEffects();
        // Starting with two items shows the difference between use and refusal: one is left after
        // use, both after a refusal.
        Env.Meta().BoostItems = {{c.used, 2}};
        Env.Ui.Popups.clear();
        const std::size_t boostsBefore = Run().size();

        Boosts.UseBoostItem(c.used);

        const bool used = c.refusal.empty();
        EXPECT_EQ(Boosts.GetBoostItemAmount(c.used), used ? 1 : 2);
        EXPECT_EQ(Env.Ui.Popups.size(), used ? 0u : 1u);
        if (!used) {
            EXPECT_EQ(Env.Ui.Popups[0].Title, c.refusal);
            ASSERT_EQ(Env.Ui.Popups[0].Buttons.size(), 1u);
            EXPECT_TRUE(Env.Ui.Popups[0].Buttons[0].IsGenericAccept);
            EXPECT_EQ(Run().size(), boostsBefore);
        } else {
            // When an item prolongs a boost, the running entry keeps its own type, so the used
            // type is not active itself. The name is compared as a string because comparing two
            // character pointers would compare addresses.
            EXPECT_TRUE(Boosts.IsBoostTypeActive(c.used) || c.name == std::string("same effect prolongs"));
        }
    }
    // The limit popup names the limit.
    Run() = {{BoostType::ItemDamageTimesTen, Now + 600}, {BoostType::ItemMoneyTimesTen, Now + 600}};
    Env.Meta().BoostItems = {{BoostType::ItemAutoSpeedup, 1}};
    Env.Ui.Popups.clear();
    Boosts.UseBoostItem(BoostType::ItemAutoSpeedup);
    ASSERT_EQ(Env.Ui.Popups.size(), 1u);
    // The placeholder has become 2, the number of items allowed at once.
    EXPECT_EQ(Env.Ui.Popups[0].Texts, std::vector<std::string>{"At most 2 at once."});
}

TEST_F(BoostControllerTest, UsingAnItemSpendsOneAndAnnouncesBeforeTheBoost) {
    Env.Meta().BoostItems = {{BoostType::ItemDamageTimesTwo, 1}};
    Fakes::RecordingHub hub;
    Boosts.UseBoostItem(BoostType::ItemDamageTimesTwo);
    EXPECT_EQ(Env.Meta().PlayerActions, 1);
    // The item is taken from the stock and announced before the boost starts, so a listener to the
    // first event already finds the reduced stock.
    EXPECT_EQ(Raised, (std::vector<std::string>{"BoostItemsChanged", "BoostsChanged"}));
    EXPECT_EQ(hub.Events.front(), "PlayerActionsChanged");
    EXPECT_EQ(Boosts.BallDamage, 2.0);

    // None left: nothing happens and nothing is shown.
    Raised.clear();
    Boosts.UseBoostItem(BoostType::ItemDamageTimesTwo);
    EXPECT_TRUE(Raised.empty());
    EXPECT_TRUE(Env.Ui.Popups.empty());
    // Still one entry: a use without stock must not prolong the boost that the first use started.
    EXPECT_EQ(Run().size(), 1u);
}

TEST_F(BoostControllerTest, AddingItemsKeepsOneEntryPerType) {
    Boosts.AddBoostItem(BoostType::ItemGhostSpark, 3);
    Boosts.AddBoostItem(BoostType::ItemGhostSpark, 2);
    Boosts.AddBoostItem(BoostType::ItemFrenzySpurt, 1);
    // Three additions but two entries, because the second ghost spark amount is added to the
    // first: 3 + 2 = 5. Each addition still raises its own event, and a type without an entry
    // reports 0.
    ASSERT_EQ(Env.Meta().BoostItems.size(), 2u);
    EXPECT_EQ(Boosts.GetBoostItemAmount(BoostType::ItemGhostSpark), 5);
    EXPECT_EQ(Boosts.GetBoostItemAmount(BoostType::ItemSparkDrill), 0);
    EXPECT_EQ(Raised, (std::vector<std::string>(3, "BoostItemsChanged")));
}

TEST_F(BoostControllerTest, ALiveEventAddsItsOwnEffectsWithoutBoosts) {
    FakeEvents events;
    // The state names its configuration by this id, and the fake hands out the configuration only
    // if both match.
    events.State.ConfigId = "lotsa";
    events.Config.Id = "lotsa";
    // The event grants effects from two places: a fixed list in the configuration and one
    // randomized effect, stored as a number in the saved state. Both must reach the factors.
    events.Config.ActiveBoostEffectTypes = std::vector<BoostEffectType>{BoostEffectType::AutoCollect};
    events.State.ActiveRandomizedBoostEffectType = static_cast<int>(BoostEffectType::DamageTimesTwo);
    // One object plays both controllers, so it is installed under each instance pointer. The run
    // then has to carry the id of the event, which links it to this state.
    Env.Install(Game::Events::EventsController::Instance, &events);
    Env.Install(Game::Events::EventConfigController::Instance, &events);
    Env.State().EventId = events.State.Id();

    Boosts.UpdateBoostEffects();
    EXPECT_TRUE(Boosts.AutoCollect);
    EXPECT_EQ(Boosts.BallDamage, 2.0);
    // The flag is set, yet no boost is running. Callers that ask for the effect therefore get a
    // different answer than those that read the flag.
    EXPECT_FALSE(Boosts.IsBoostEffectActive(BoostEffectType::AutoCollect));

    // An item of the effect the event grants anyway is refused as not necessary.
    Env.Meta().BoostItems = {{BoostType::ItemAutoCollect, 1}};
    Boosts.UseBoostItem(BoostType::ItemAutoCollect);
    ASSERT_EQ(Env.Ui.Popups.size(), 1u);
    EXPECT_EQ(Env.Ui.Popups[0].Title, "Boosts/BoostView/PopupTitleNotNecessary");
    EXPECT_EQ(Boosts.GetBoostItemAmount(BoostType::ItemAutoCollect), 1);
}

TEST_F(BoostControllerTest, WithoutARunningGameNothingRunsAndFactorsAreNeutral) {
    // Leftover values from an earlier run. Without a game the recomputation must reset them to
    // neutral instead of leaving them as they are.
    Boosts.BallDamage = 8.0;
    Boosts.AutoCollect = true;
    Game::Run::Switch(nullptr);
    Boosts.UpdateBoostEffects();
    EXPECT_EQ(Boosts.BallDamage, 1.0);
    EXPECT_FALSE(Boosts.AutoCollect);
    EXPECT_FALSE(Boosts.ActivateBoost(ModelOf(BoostType::DamageTimesTwo)));
    // Neither the expiry check nor the prolongation may rely on a running game; both calls have to
    // come back and leave the global list empty.
    Boosts.CheckForExpiry();
    Boosts.ProlongBoostDuration(100.0f);
    EXPECT_TRUE(Global().empty());
}

} // namespace
