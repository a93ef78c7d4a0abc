/*
 * Checks what granting a reward changes in the run and in the lasting meta state, which events and
 * boost calls it causes, and how a reward is built from a model and put into words. Grants act on
 * shared game state, so each test makes its own GameTestEnvironment before it applies or builds
 * anything. Make fills a reward by hand for the grant tests, while the tests of amounts, names and
 * texts go through Reward::FromRewardModel. The loaded language is shared too, so tests that load
 * English reset it at their end.
 */
#include "Game/Reward.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Persistence/Statistics/MetaStatistics.h"

#include "Fakes/GameTestEnvironment.h"
#include "Fakes/RecordingHub.h"
#include "Game/Calculate.h"
#include "Game/Money.h"
#include "Game/RewardModel.h"
#include "Platform/Localization/Localization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

using Fakes::GameTestEnvironment;
using Game::Reward;
using Game::RewardType;

// Sets the type, the amount and the first parameter; callers add ParameterTwo or IsIapReward
// afterwards. The result is shared because the list of uncollected rewards holds the same object
// that the test applies.
std::shared_ptr<Reward> Make(RewardType type, Game::RewardValue value = {}, Game::RewardValue parameterOne = {}) {
    auto reward = std::make_shared<Reward>();
    reward->RewardType = type;
    reward->Value = std::move(value);
    reward->ParameterOne = std::move(parameterOne);
    return reward;
}

TEST(RewardTest, NumValueAsInt) {
    // Anything that is not a number counts as 1, and text is not parsed, so "7" gives 1 as well. A
    // 64-bit integer keeps its low 32 bits: 0x100000005 becomes 5. Doubles round to the nearest
    // integer with halves going to the even one, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2,
    // and a double too large for an int stops at the largest int.
    const std::vector<std::pair<Game::RewardValue, int>> cases = {
        {Game::RewardValue{}, 1},
        {std::string("7"), 1},
        {true, 1},
        {int32_t{-3}, -3},
        {int64_t{0x1'0000'0005LL}, 5},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {1e30, std::numeric_limits<int>::max()},
    };
    for (const auto& [value, expected] : cases) {
        Reward reward;
        reward.Value = value;
        EXPECT_EQ(reward.NumValueAsInt(), expected) << reward.ToString();
    }
}

// One apply per kind: the state it changes and the exact events.
TEST(RewardTest, ApplyGrantsAndAnnouncesPerType) {
    // Events and boost calls are compared as whole lists, so a missing, extra or reordered entry
    // fails the row. A null check means that those lists say all there is to test.
    struct Case {
        const char* name;
        std::shared_ptr<Reward> reward;
        std::vector<std::string> events;
        std::vector<std::string> boostCalls;
        std::function<void(GameTestEnvironment&)> check;
    };
    // Built outside the table because ParameterTwo must be set after Make. That flag makes the
    // item start at once: the row expects an activation and no item added to the stock.
    auto boostItemAtOnce = Make(RewardType::BoostItem, int32_t{2}, std::string("ItemDamageTimesTen"));
    boostItemAtOnce->ParameterTwo = true;
    const std::vector<Case> cases = {
        {"cash",
         Make(RewardType::Cash, 250.0),
         {"MoneyChanged(250,false)"},
         {},
         [](GameTestEnvironment& env) {
             EXPECT_EQ(env.State().Money, 250.0);
             // The same 250 is counted three times: as money in hand, in the run's total and in
             // the lifetime total.
             EXPECT_EQ(env.State().GameStatistics->TotalMoneyEarned, 250.0);
             EXPECT_EQ(env.Meta().MetaStatistics->TotalMoneyEarned, 250);
         }},
        {"premium",
         Make(RewardType::Premium, int64_t{5}),
         {"MetaStateChanged"},
         {},
         [](GameTestEnvironment& env) {
             // The environment starts with 10, so 5 more make 15, while the two totals count only
             // the 5 that were earned.
             EXPECT_EQ(env.Meta().Premium, 15);
             EXPECT_EQ(env.Meta().MetaStatistics->TotalPremiumEarned, 5u);
             EXPECT_EQ(env.State().GameStatistics->TotalPremiumEarned, 5u);
         }},
        {"safe",
         Make(RewardType::UnlockSafe),
         {"GameStateChanged", "MetaStateChanged"},
         {},
         [](GameTestEnvironment& env) {
             EXPECT_EQ(env.Meta().CurrentSafeLevel, 2);
             // The 40 player actions set before the grant are recorded as paid out, and the bonus
             // of 3 is used up.
             EXPECT_EQ(env.Meta().PlayerActionsPayedOut, 40);
             EXPECT_EQ(env.Meta().PlayerActionsBonus, 0);
         }},
        {"player actions bonus",
         Make(RewardType::PlayerActionsBonus, int32_t{6}),
         {"GameStateChanged", "PlayerActionsChanged"},
         {},
         [](GameTestEnvironment& env) { EXPECT_EQ(env.Meta().PlayerActionsBonus, 9); }},
        {"soul sparks",
         Make(RewardType::SoulballsBonus, int64_t{12}),
         {"GameStateChanged"},
         {},
         [](GameTestEnvironment& env) { EXPECT_EQ(env.State().SoulballsBonus, 12.0); }},
        {"boost item, amount 0 adds one",
         Make(RewardType::BoostItem, int32_t{0}, std::string("ItemGhostSpark")),
         {},
         {"AddBoostItem(ItemGhostSpark,1)"},
         nullptr},
        {"boost item started at once", boostItemAtOnce, {}, {"ActivateBoost(ItemDamageTimesTen)"}, nullptr},
        {"unparsable boost item",
         Make(RewardType::BoostItem, int32_t{1}, std::string("Nope")),
         {},
         {},
         [](GameTestEnvironment& env) { EXPECT_TRUE(env.Logged("Cannot parse reward, this will fail horribly")); }},
        {"two-hour boosts",
         Make(RewardType::TwoHoursDamageAndMoneyBoost),
         {},
         {"ActivateBoost(AdOfferDamageTimesTwo)", "ActivateBoost(AdOfferMoneyTimesTwo)"},
         nullptr},
        {"sudden death override",
         Make(RewardType::SuddenDeathOverride),
         {},
         {"ActivateBoost(SuddenDeathOverride)"},
         [](GameTestEnvironment& env) { EXPECT_EQ(env.Field.Calls, std::vector<std::string>{"CheckForSuddenDeath"}); }},
        {"ads-free bundle",
         Make(RewardType::AdsFreeBoosts5d),
         {"GameStateChanged", "MetaStateChanged"},
         {"ActivateBoost(AdsFreeBoosts5d)", "AddBoostItem(ItemGhostSpark,3)", "AddBoostItem(ItemFrenzySpurt,3)"},
         nullptr},
        {"level theme",
         Make(RewardType::LevelTheme, {}, std::string("unlock75")),
         {"LevelThemesChanged"},
         {},
         [](GameTestEnvironment& env) {
             // A new level theme is unlocked and also switched on, next to the default one.
             EXPECT_EQ(env.Meta().UnlockedLevelThemes, (std::vector<std::string>{"default", "unlock75"}));
             EXPECT_EQ(env.Meta().ActiveLevelThemes, (std::vector<std::string>{"default", "unlock75"}));
         }},
        {"owned level theme",
         Make(RewardType::LevelTheme, {}, std::string("default")),
         {},
         {},
         [](GameTestEnvironment& env) { EXPECT_EQ(env.Meta().UnlockedLevelThemes.size(), 1u); }},
        {"spark theme",
         Make(RewardType::SparkTheme, {}, std::string("drop")),
         {"SparkThemeCollectionChanged"},
         {},
         [](GameTestEnvironment& env) {
             EXPECT_EQ(env.Meta().UnlockedSparkThemes.size(), 2u);
             // Unlike a level theme, a new spark theme is only unlocked; the active one stays as
             // it was.
             EXPECT_EQ(env.Meta().ActiveSparkTheme, "default");
         }},
        {"trail theme",
         Make(RewardType::TrailTheme, {}, std::string("fire")),
         {"TrailThemeCollectionChanged"},
         {},
         nullptr},
        {"perk tickets",
         Make(RewardType::PremiumPerkTicket, 0.0),
         {"DailyPerksUpdated"},
         {},
         [](GameTestEnvironment& env) { EXPECT_EQ(env.Meta().DailyPerks->NumPremiumPerkTickets, 1); }},
        {"skill fragments, known type",
         Make(RewardType::SkillFragment, int32_t{3}, std::string("ReduceCostsLevelUp")),
         {"SkillCollectionUpdated(0,0)"},
         {},
         [](GameTestEnvironment& env) {
             // One fragment held at the start plus the three granted.
             EXPECT_EQ(
                 env.Meta().SkillCollection->GetNumFragmentsForSkillType(Game::Skills::SkillType::ReduceCostsLevelUp),
                 4);
         }},
        {"skill fragments, new type",
         Make(RewardType::SkillFragment, int32_t{2}, std::string("DamageIncrease")),
         {"SkillCollectionUpdated(1,0)"},
         {},
         nullptr},
        {"skill fragments of None are never collected",
         Make(RewardType::SkillFragment, int32_t{2}, std::string("None")),
         {},
         {},
         [](GameTestEnvironment& env) { EXPECT_EQ(env.Meta().SkillCollection->Items.size(), 4u); }},
        {"convenience controls",
         Make(RewardType::UnlockNimbraControls),
         {"UpgradesChanged(pNCU)"},
         {},
         [](GameTestEnvironment& env) { EXPECT_EQ(env.Meta().Enhancements.at("pNCU"), 1); }},
        {"chapter auto-merge",
         Make(RewardType::ChapterReward, 1.0, std::string("UnlockAutoMerge")),
         {},
         {},
         [](GameTestEnvironment& env) { EXPECT_TRUE(env.State().IsAutoMerge); }},
        {"no effect",
         Make(RewardType::Ghost),
         {},
         {},
         [](GameTestEnvironment& env) { EXPECT_TRUE(env.Logged("unknown reward?! RewardType: Ghost")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment for each row, so no grant carries over into the next.
        GameTestEnvironment env;
        // These two numbers serve the player action rows: the safe pays out the 40 and clears the
        // 3, and the bonus row adds 6 to the 3 to reach 9.
        env.Meta().PlayerActions = 40;
        env.Meta().PlayerActionsBonus = 3;
        // Made after the state is prepared and just before the grant, so its list holds only what
        // Apply sends.
        Fakes::RecordingHub hub;
        c.reward->Apply();
        EXPECT_EQ(hub.Events, c.events);
        EXPECT_EQ(env.Boosts.Calls, c.boostCalls);
        // Holds for every row, also where nothing was granted, such as the unparsable item, the
        // owned theme and the unknown type: applied means handled, not that something was gained.
        EXPECT_TRUE(c.reward->IsApplied());
        if (c.check) {
            c.check(env);
        }
    }
}

TEST(RewardTest, CashRewardOfInfinityIsClampedAndLifetimeTotalFinite) {
    GameTestEnvironment env;
    // Already huge, so the sum would overflow without the clamp.
    env.State().Money = 1e308;
    Make(RewardType::Cash, std::numeric_limits<double>::infinity())->Apply();
    EXPECT_EQ(env.State().Money, Game::Money::MaxCredit);
    // The lifetime total is a big integer, which cannot hold infinity, so the amount has to be
    // made finite before it is added.
    EXPECT_EQ(env.Meta().MetaStatistics->TotalMoneyEarned,
              Game::Persistence::Statistics::MetaStatistics::BigInt(1e308));
}

TEST(RewardTest, SecondApplyWarnsAndGrantsAgain) {
    GameTestEnvironment env;
    const auto reward = Make(RewardType::Premium, int32_t{1});
    reward->Apply();
    reward->Apply();
    // Being applied does not block a second grant: 10 at the start plus 1 twice is 12, and the
    // warning is the only sign of the repeat.
    EXPECT_EQ(env.Meta().Premium, 12);
    EXPECT_TRUE(env.Logged("Reward is already applied, how did that happen? Premium"));
}

// A pending reward leaves the list once granted, on every path; the first apply of a random fragment reward
// grants nothing yet and keeps it pending.
TEST(RewardTest, PendingRewardLeavesTheListOnlyWhenGranted) {
    GameTestEnvironment env;
    // The player owns this theme already, so applying it gives nothing new, yet it must still
    // leave the list.
    auto ownedTheme = Make(RewardType::LevelTheme, {}, std::string("default"));
    ownedTheme->IsIapReward = true;
    auto randomFragments = Make(RewardType::RandomSkillFragment, int32_t{3}, false);
    randomFragments->IsIapReward = true;
    auto gift = Make(RewardType::Premium, int32_t{2});
    env.State().UncollectedRewards = {ownedTheme, randomFragments, gift};

    ownedTheme->Apply();
    gift->Apply();
    // Shared pointers compare by address, so the very same object has to remain, not just an equal
    // one.
    EXPECT_EQ(env.State().UncollectedRewards, std::vector<std::shared_ptr<Reward>>{randomFragments});

    // Recording starts here to keep the events of the two earlier grants out.
    Fakes::RecordingHub hub;
    randomFragments->Apply();
    EXPECT_TRUE(hub.Events.empty());
    EXPECT_FALSE(randomFragments->IsApplied());
    // The first apply turns the reward into an ordinary fragment reward in place: the type
    // changes, a drawn skill name goes into ParameterOne and the amount of 3 stays. It is still
    // unapplied and in the list, so the player can see the skill before it is granted.
    EXPECT_EQ(randomFragments->RewardType, RewardType::SkillFragment);
    EXPECT_EQ(randomFragments->NumValueAsInt(), 3);
    EXPECT_EQ(env.State().UncollectedRewards.size(), 1u);
    // std::get throws if ParameterOne is not text; it held a bool before the first apply.
    const auto type = Game::Skills::ParseSkillType(std::get<std::string>(randomFragments->ParameterOne));
    ASSERT_TRUE(type.has_value());
    EXPECT_NE(*type, Game::Skills::SkillType::None);

    // The skill is drawn at random, so no fixed total can be expected, only a rise of 3 over the
    // count read here.
    const int before = env.Meta().SkillCollection->GetNumFragmentsForSkillType(*type);
    randomFragments->Apply();
    EXPECT_EQ(env.Meta().SkillCollection->GetNumFragmentsForSkillType(*type), before + 3);
    EXPECT_TRUE(env.State().UncollectedRewards.empty());
}

TEST(RewardTest, SkillFragmentRewardCarriesAFinishedTitle) {
    GameTestEnvironment env;
    ASSERT_TRUE(Platform::Localization::LoadLanguage("en"));
    Game::RewardModel model;
    model.RewardType = RewardType::SkillFragment;
    model.NumValue = 4;
    model.StringValue = "SpeedUp";
    const auto reward = Reward::FromRewardModel(model, false);
    EXPECT_EQ(reward->NumValueAsInt(), 4);
    // The title is stored as finished text with the amount already in it, so there is no term left
    // to look up. The description below still goes by its term.
    EXPECT_TRUE(reward->TitleOverrideTerm.empty());
    EXPECT_FALSE(reward->TitleText().empty());
    EXPECT_EQ(reward->TitleText(), "4x Speed Up fragments");
    EXPECT_EQ(reward->DescOverrideTerm, "Skills/SkillLongDescSpeedUp");
    Platform::Localization::ResetForTests();
}

// A fragment reward naming a skill this build does not know keeps that name; granting it then fails with the reason
// and adds nothing, instead of granting some other skill.
TEST(RewardTest, AFragmentRewardOfAnUnknownSkillKeepsItsNameAndFailsAtItsGrant) {
    GameTestEnvironment env;
    Game::RewardModel model;
    model.RewardType = RewardType::SkillFragment;
    model.NumValue = 2;
    model.StringValue = "TimeTravel";
    const auto reward = Reward::FromRewardModel(model, false);
    // Compares the kind of value as well as its content, so the name has to be kept as text.
    EXPECT_EQ(reward->ParameterOne, Game::RewardValue{std::string("TimeTravel")});
    // One count per skill, so a fragment given to the wrong skill shows up as well. The loop
    // starts at 1 and ends at CriticalChance; a skill type with a higher value would not be
    // covered until the bound moves. A missing collection counts as zeros, which keeps the before
    // and after lists comparable.
    const auto fragments = [&env] {
        std::vector<int> counts;
        for (int type = 1; type <= static_cast<int>(Game::Skills::SkillType::CriticalChance); ++type) {
            const auto& collection = env.Meta().SkillCollection;
            counts.push_back(collection == nullptr
                                 ? 0
                                 : collection->GetNumFragmentsForSkillType(static_cast<Game::Skills::SkillType>(type)));
        }
        return counts;
    };
    const std::vector<int> before = fragments();
    reward->Apply();
    EXPECT_TRUE(env.Logged("Not a valid skillType! reward.ParameterOne=TimeTravel"));
    EXPECT_EQ(fragments(), before);
}

TEST(RewardTest, FragmentAmountFromBoundsUsesTheRewardRange) {
    GameTestEnvironment env;
    // A fixed seed makes the draws the same on each run.
    Reward::Initialize(1234);
    Game::RewardModel model;
    model.RewardType = RewardType::SkillFragment;
    model.RandomNumValueMin = 2;
    model.RandomNumValueMax = 3;
    std::set<int> seen;
    // The set drops repeats, and 200 draws give each possible amount many chances to appear.
    for (int i = 0; i < 200; ++i) {
        seen.insert(Reward::FromRewardModel(model, false)->NumValueAsInt());
    }
    // The amounts reach one past the model's maximum: bounds of 2 and 3 give 2, 3 or 4.
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

TEST(RewardTest, RandomCashScalesWithTheProgressIndicator) {
    GameTestEnvironment env;
    Game::GameState& s = env.State();
    s.CurrentLevel = 300;
    // Read after the level is set and then used for both the hit points and the expected cash, so
    // the two rest on the same rate.
    const double perSecond = Game::Calculate::OfflineDamagePerSecond();
    // With a rate of zero the hit points and the expected amounts would all be zero, and the
    // comparisons would say nothing.
    ASSERT_GT(perSecond, 0.0);
    Game::RewardModel model;
    // Equal bounds take chance out of the draw: it is 10 seconds of damage before any scaling.
    model.RandomNumValueMin = 10;
    model.RandomNumValueMax = 10;
    // Indicator 0.5: 10 / 0.5^3 seconds at level 300.
    s.CurrentLevelState.TotalHitpoints = perSecond * 1000.0 / 0.5;
    // The hit points are 2000 times the rate, which makes the indicator 1000 / 2000 = 0.5. Its
    // cube is 0.125, and 10 / 0.125 gives 80 seconds. The tolerance grows with the rate, because
    // the amounts do.
    EXPECT_NEAR(std::get<double>(Reward::FromRewardModel(model, false)->Value), 80.0 * perSecond, 1e-6 * perSecond);
    s.CurrentLevelState.TotalHitpoints = perSecond * 1000.0 / 2.0;
    // With an indicator of 2 the amount stays at 10 seconds. Dividing by the cube of 2 would give
    // 1.25, so a player who is ahead is not paid less.
    EXPECT_NEAR(std::get<double>(Reward::FromRewardModel(model, false)->Value), 10.0 * perSecond, 1e-6 * perSecond);
    // A player far behind at a high level: the amount stops at the money cap.
    s.CurrentLevel = 5000;
    // perSecond still holds the rate read at level 300 and serves here only to make an enormous
    // number of hit points; the check is on the cap, not on an exact amount.
    s.CurrentLevelState.TotalHitpoints = perSecond * 1000.0 / 1e-40;
    EXPECT_EQ(std::get<double>(Reward::FromRewardModel(model, false)->Value), Game::Money::MaxCredit);
}

TEST(RewardTest, ToStringListsThePairs) {
    GameTestEnvironment env;
    Reward reward;
    reward.Value = int32_t{3};
    reward.TitleOverrideText = "T";
    reward.DescOverrideText = "D";
    reward.IsIapReward = true;
    // No type was set, so Cash is the default. Parameters without a value print as nothing after
    // their colon, and flags print as True or False.
    EXPECT_EQ(reward.ToString(), "RewardType: Cash, Value: 3, ParameterOne: , ParameterTwo: , TitleText: T, "
                                 "DescriptionText: D, RequiresAd: False, IsIapReward: True, IsBeingDisplayed: False");
}

} // namespace

// The ceremony shows these two texts as they stand: the shipped English must leave no placeholder unfilled, and the
// amount of a cash, prism or soul-spark gift must be shown somewhere.
TEST(RewardTest, ShippedTextsOfGiftRewardsNameTheAmountAndLeaveNoPlaceholder) {
    GameTestEnvironment env;
    ASSERT_TRUE(Platform::Localization::LoadLanguage("en"));
    // The amount is the piece of text the player should be able to read, formatted as shown: 1500
    // appears as 1,500 and two boost items as 2x.
    struct Case {
        RewardType type;
        double value;
        const char* boost;
        std::string amount;
    };
    const std::vector<Case> cases = {
        {RewardType::Cash, 1500.0, "", "1,500"},
        {RewardType::Premium, 25.0, "", "25"},
        {RewardType::SoulballsBonus, 3.0, "", "3"},
        {RewardType::BoostItem, 1.0, "ItemDamageTimesTen", ""},
        {RewardType::BoostItem, 2.0, "ItemDamageTimesTen", "2x"},
    };
    for (const Case& c : cases) {
        Game::RewardModel model;
        model.RewardType = c.type;
        model.NumValue = c.value;
        model.StringValue = c.boost;
        const auto reward = Reward::FromRewardModel(model, false);
        const std::string title = reward->TitleText();
        const std::string description = reward->DescriptionText();
        // Puts both texts into the failure message, so a bad wording can be read without running
        // the game.
        SCOPED_TRACE(std::string(Game::ToString(c.type)) + ": '" + title + "' / '" + description + "'");
        EXPECT_FALSE(title.empty());
        // A brace left in the text is the mark of a placeholder that was not filled.
        EXPECT_EQ(title.find('{'), std::string::npos);
        EXPECT_EQ(description.find('{'), std::string::npos);
        // Either text may carry the amount, so they are searched together; the space keeps digits
        // at the end of one and the start of the other from forming a false match.
        EXPECT_NE((title + " " + description).find(c.amount), std::string::npos);
    }
    Platform::Localization::ResetForTests();
}
