/*
 * Checks how picked skills turn into factors, prices, switches and texts, first on a bare
 * SkillEffects and then through the controller that keeps them for a running game. The bare tests
 * install a model database, hand a list of picks to Recalculate and read the resulting fields or
 * descriptions. The controller tests write picks straight into the run's state and then raise an
 * event, because the kept effects follow the event and not the write. The last test carries the
 * same effects on into damage, prices and credited money.
 */
#include "Game/Skills/SkillEffects.h"
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Fakes/RecordingHub.h"
#include "Fakes/TestLanguage.h"
#include "Game/BallModel.h"
#include "Game/Calculate.h"
#include "Game/GameState.h"
#include "Game/Run.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/Skills/SkillTestModels.h"
#include "Game/SpecialSparkType.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Game::Skills::ActiveSkill;
using Game::Skills::SkillEffects;
using Game::Skills::SkillRarity;
using Game::Skills::SkillType;

// Every skill type with effects 0.1 (Common) to 0.5 (Legendary), cost skills 0.9 to 0.5.
Game::Skills::SkillModelDatabase TestModels() {
    std::vector<Game::Skills::SkillModel> models;
    // Starts at 1 because 0 is None, which has to stay without a model for the unknown-skill case
    // below.
    for (int value = 1; value < Game::Skills::SkillModelDatabase::TotalNumSkillTypes; ++value) {
        Game::Skills::SkillModel model = SkillTests::Model(static_cast<SkillType>(value));
        if (model.SkillType == SkillType::ReduceCostsNewBall || model.SkillType == SkillType::ReduceCostsLevelUp) {
            // Cost skills multiply a price, so a rarer one needs a smaller value. Three rarities
            // are replaced here; Epic and Legendary keep 0.4 and 0.5 from the shared model.
            model.EffectCommon = 0.9;
            model.EffectUncommon = 0.8;
            model.EffectRare = 0.7;
        }
        models.push_back(model);
    }
    return Game::Skills::SkillModelDatabase(models);
}

// Works on a fresh, neutral object at every call, so no case inherits the picks of another. A
// model database must be installed first: a pick holds just a type and a rarity, and the effect
// value is looked up from them.
SkillEffects Summed(std::vector<ActiveSkill> skills) {
    SkillEffects effects;
    effects.Recalculate(skills, 0);
    return effects;
}

TEST(SkillEffectsTest, EachSkillChangesItsOwnFieldFromNeutral) {
    Fakes::GameTestEnvironment env;
    Game::Skills::SkillModelDatabase database = TestModels();
    env.Install(Game::Skills::SkillModelDatabase::Instance, &database);
    struct Case {
        std::vector<ActiveSkill> skills;
        std::function<bool(const SkillEffects&)> holds;
        const char* what;
    };
    // Products such as 0.9 * 0.8 are rounded in binary and need not equal 0.72 exactly, hence the
    // small tolerance.
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-12; };
    const std::vector<Case> cases{
        {{},
         [&](const SkillEffects& e) {
             // 1.0 and 0.0 are exact in binary, so the neutral values need no tolerance. Factors
             // rest at 1, chances at 0 and switches at off.
             return e.BallDamage == 1.0 && e.CriticalDamageChance == 0.0 && !e.AutoCollectOnImpact;
         },
         "nothing picked: neutral"},
        {{{SkillType::DamageIncrease, SkillRarity::Common}, {SkillType::DamageIncrease, SkillRarity::Rare}},
         [&](const SkillEffects& e) { return near(e.BallDamage, 1.1 * 1.3); },
         "damage multiplies"},
        {{{SkillType::MoneyPerHitIncrease, SkillRarity::Uncommon}},
         [&](const SkillEffects& e) { return near(e.MoneyFactor, 1.2); },
         "money"},
        {{{SkillType::ReduceCostsNewBall, SkillRarity::Common}, {SkillType::ReduceCostsNewBall, SkillRarity::Uncommon}},
         [&](const SkillEffects& e) { return near(e.CostsNewBall, 0.72); },
         "spark prices multiply by the value"},
        {{{SkillType::ReduceCostsLevelUp, SkillRarity::Rare}},
         [&](const SkillEffects& e) { return near(e.CostsLevelUp, 0.7); },
         "level-up prices"},
        {{{SkillType::SpeedUp, SkillRarity::Common}},
         [&](const SkillEffects& e) { return e.BallSpeed == 1.0f * (1.0f + 0.1f); },
         "speed in single precision"},
        {{{SkillType::SoulSparkEarnIncrease, SkillRarity::Epic}},
         [&](const SkillEffects& e) { return near(e.SoulSparkEarnFactor, 1.4); },
         "soul sparks"},
        {{{SkillType::ReduceTimeToLookForTarget, SkillRarity::Common},
          {SkillType::ReduceTimeToLookForTarget, SkillRarity::Common}},
         [&](const SkillEffects& e) { return near(e.TimeToTargetingReduction, 0.2); },
         "re-aim seconds add up"},
        {{{SkillType::LookForTargetOnKill, SkillRarity::Common}, {SkillType::AutoCollectOnImpact, SkillRarity::Common}},
         [&](const SkillEffects& e) { return e.LookForTargetOnKill && e.AutoCollectOnImpact; },
         "switches"},
        {{{SkillType::None, SkillRarity::Common}},
         [&](const SkillEffects& e) { return e.BallDamage == 1.0; },
         "a skill without a model changes nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.holds(Summed(c.skills))) << c.what;
    }
    // The None case is skipped with a message instead of ending the calculation. The log is read
    // once, after the loop, because that case is one of several.
    EXPECT_TRUE(env.Logged("Skill with skillType=0 is unknown!"));
}

// Whichever critical skill comes first sets the base of the other: the order of picks is kept on purpose.
TEST(SkillEffectsTest, TheCriticalSkillsDependOnTheOrderTheyWerePicked) {
    Fakes::GameTestEnvironment env;
    Game::Skills::SkillModelDatabase database = TestModels();
    env.Install(Game::Skills::SkillModelDatabase::Instance, &database);
    const ActiveSkill damage{SkillType::CriticalDamage, SkillRarity::Legendary}; // d = 0.5
    const ActiveSkill chance{SkillType::CriticalChance, SkillRarity::Rare};      // c = 0.3
    struct Case {
        const char* name;
        std::vector<ActiveSkill> skills;
        double chance;
        double factor;
    };
    // The critical skill picked first supplies the missing half: damage brings a chance of 0.01,
    // chance brings a factor of 2. Damage then chance gives 0.01 + 0.3 = 0.31 at 1.5. Chance then
    // damage gives 0.3 at 2 + 0.5 = 2.5, without the extra 0.01.
    const Case cases[] = {
        {"damage alone: 0.01 at 1 + d", {damage}, 0.01, 1.5},
        {"chance alone: c at 2", {chance}, 0.3, 2.0},
        {"damage first: 0.01 + c at 1 + d", {damage, chance}, 0.31, 1.5},
        {"chance first: c at 2 + d", {chance, damage}, 0.3, 2.5},
    };
    for (const Case& c : cases) {
        const SkillEffects effects = Summed(c.skills);
        EXPECT_DOUBLE_EQ(effects.CriticalDamageChance, c.chance) << c.name;
        EXPECT_DOUBLE_EQ(effects.CriticalDamageFactor, c.factor) << c.name;
    }
}

TEST(SkillEffectsTest, TotalsShowOneLineEachAndTheCriticalPairTogether) {
    // The templates put {FORMAT} between label and {VALUE}, so the expected texts show where the
    // caller's separator lands.
    Fakes::TestLanguage language({
        {"Skills/SkillDescriptionDamageIncrease", "Damage{FORMAT}{VALUE}"},
        {"Skills/SkillDescriptionCriticalChance", "Chance{FORMAT}{VALUE}"},
        {"Skills/SkillDescriptionCriticalDamage", "Crit{FORMAT}{VALUE}"},
        {"Skills/SkillDescriptionAutoCollectOnImpact", "Collects{FORMAT}{VALUE}"},
    });
    Fakes::GameTestEnvironment env;
    Game::Skills::SkillModelDatabase database = TestModels();
    env.Install(Game::Skills::SkillModelDatabase::Instance, &database);
    const SkillEffects effects = Summed({{SkillType::DamageIncrease, SkillRarity::Uncommon},
                                         {SkillType::CriticalChance, SkillRarity::Common},
                                         {SkillType::AutoCollectOnImpact, SkillRarity::Common}});
    // Uncommon damage is 0.2, so the total factor is 1.2 and the text shows the gain over neutral,
    // 20 %.
    EXPECT_EQ(effects.GetTotalSkillEffectDescription(SkillType::DamageIncrease, "//"), "Damage//+20%");
    // CriticalDamage was not picked, yet its total carries both lines: the picked chance of 0.1
    // and the base factor of 2, shown as +100%. The separator joins the two lines as well as label
    // and value.
    EXPECT_EQ(effects.GetTotalSkillEffectDescription(SkillType::CriticalDamage, "//"), "Chance//+10.00 %//Crit//+100%");
    EXPECT_EQ(effects.GetTotalSkillEffectDescription(SkillType::AutoCollectOnImpact, " "),
              "Collects <sprite name=checkmark>");
}

// The game's own controller: the effects follow the run, a merge level's picks, and the ascension.
class SkillEffectControllerTest : public testing::Test {
protected:
    SkillEffectControllerTest() { env.Install(Game::Skills::SkillModelDatabase::Instance, &database); }
    const Game::Skills::SkillEffectController& Effects() { return Game::Skills::SkillEffectController::Current(); }

    // Declared before env and therefore destroyed after it, so the installed pointer stays valid
    // while the environment is torn down.
    Game::Skills::SkillModelDatabase database = TestModels();
    Fakes::GameTestEnvironment env;
};

TEST_F(SkillEffectControllerTest, EffectsFollowPicksSwitchesAndAscensions) {
    // The fixture creates no controller, so the environment has to supply one before the other
    // checks make sense.
    ASSERT_NE(Game::Skills::SkillEffectController::Instance, nullptr);
    // Written directly, without PickSkill, so that no event goes out and the kept effects are
    // still the old ones.
    env.State().Skills.ActiveSkills[1] = {{SkillType::DamageIncrease, SkillRarity::Common}};
    EXPECT_DOUBLE_EQ(Effects().GetSkillEffects(1).BallDamage, 1.0) << "nothing announced yet";
    // Set up just before the event, so the recorded list holds what this one announcement sets
    // off, in order.
    Fakes::RecordingHub hub;
    EventBus::ActiveSkillsUpdated(1, 25);
    EXPECT_DOUBLE_EQ(Effects().GetSkillEffects(1).BallDamage, 1.1);
    // Prices on screen follow.
    EXPECT_EQ(hub.Events, (std::vector<std::string>{"GameStateChanged", "MoneyChanged(0,true)"}));

    auto other = Game::GameState::GetInitialGameState();
    other->Skills.ActiveSkills[0] = {{SkillType::MoneyPerHitIncrease, SkillRarity::Rare}};
    // Holds the first run alive while GameState::Instance points to the other one, and lets the
    // test switch back to it.
    const std::shared_ptr<Game::GameState> home = Game::GameState::Instance;
    Game::Run::Switch(other);
    EXPECT_DOUBLE_EQ(Effects().GetSkillEffects(0).MoneyFactor, 1.3);
    // A switch replaces the effects of every merge level, not just those with picks: level 1 has
    // none in the new run and must fall back to neutral.
    EXPECT_DOUBLE_EQ(Effects().GetSkillEffects(1).BallDamage, 1.0);
    Game::Run::Switch(home);
    EXPECT_DOUBLE_EQ(Effects().GetSkillEffects(1).BallDamage, 1.1);

    home->Skills.Reset();
    // The picks are emptied first and the event raised after, so the recalculation finds nothing
    // and level 1 returns from 1.1 to 1.0.
    EventBus::Ascended(10);
    EXPECT_DOUBLE_EQ(Effects().GetSkillEffects(1).BallDamage, 1.0);
}

TEST_F(SkillEffectControllerTest, SpecialSparksReadTheHighestLevelAndAGhostAboveFiveReadsFive) {
    env.State().Skills.ActiveSkills[3] = {{SkillType::SpeedUp, SkillRarity::Common}};
    env.State().Skills.ActiveSkills[5] = {{SkillType::DamageIncrease, SkillRarity::Legendary}};
    // Makes 3 the highest unlocked level. Level 5 stays locked but still has effects of its own,
    // which the second check reads.
    env.State().UnlockedMergeLevels = {0, 1, 2, 3};
    env.State().ResetHighestBallMergeLevel();
    EventBus::Ascended(0);
    // -1 stands for no level of its own and resolves to the highest one: level 3 with SpeedUp 0.1
    // gives 1.1. Level 6 below is capped to 5, whose Legendary damage gives 1.5.
    EXPECT_FLOAT_EQ(Effects().GetSkillEffects(-1).BallSpeed, 1.1f);
    EXPECT_DOUBLE_EQ(Effects().GetSkillEffects(6).BallDamage, 1.5);
}

// The skills change play: damage, prices, money per hit, where the money goes and the soul sparks earned.
TEST_F(SkillEffectControllerTest, PickedSkillsChangeDamagePricesAndMoney) {
    Game::GameState& state = env.State();
    // Puts a fresh obstacle in place for every hit, so the first hit cannot weaken the second, and
    // returns the growth of money, uncollected money and damage dealt. Growth is used because the
    // state keeps its totals between hits.
    const auto hit = [&state] {
        state.CurrentLevelState.Sites[0] = Game::ObstacleState{1000.0};
        const double money = state.Money;
        const double uncollected = state.UncollectedMoney;
        const double damage = state.TotalDamageDealt;
        state.Damage(0, 10.0, 0);
        return std::vector<double>{state.Money - money, state.UncollectedMoney - uncollected,
                                   state.TotalDamageDealt - damage};
    };
    // The plain values have to be taken before the picks go in; the later checks multiply exactly
    // these by the skill values.
    const double damage = Game::Calculate::BallDamage(0, Game::SpecialSparkType::None, false);
    const double sparkPrice = Game::BallModel::Get(0).GetCostsForNextBall();
    int count = 0;
    const double levelUpPrice = Game::BallModel::Get(0).GetLevelUpCosts(1, false, count);
    const std::vector<double> plainHit = hit();

    state.Skills.ActiveSkills[0] = {
        {SkillType::DamageIncrease, SkillRarity::Common},        {SkillType::ReduceCostsNewBall, SkillRarity::Common},
        {SkillType::ReduceCostsLevelUp, SkillRarity::Uncommon},  {SkillType::MoneyPerHitIncrease, SkillRarity::Rare},
        {SkillType::SoulSparkEarnIncrease, SkillRarity::Common}, {SkillType::AutoCollectOnImpact, SkillRarity::Common}};
    EventBus::ActiveSkillsUpdated(0, 25);
    EXPECT_DOUBLE_EQ(Game::Calculate::BallDamage(0, Game::SpecialSparkType::None, false), damage * 1.1);
    EXPECT_DOUBLE_EQ(Game::BallModel::Get(0).GetCostsForNextBall(), sparkPrice * 0.9);
    EXPECT_DOUBLE_EQ(Game::BallModel::Get(0).GetLevelUpCosts(1, false, count), levelUpPrice * 0.8);
    // Without skills a hit of 10 leaves 10 waiting to be collected and credits nothing.
    EXPECT_EQ(plainHit, (std::vector<double>{0.0, 10.0, 10.0}));
    const std::vector<double> skilledHit = hit();
    // Money grows from the 10 passed in, not from the 11 dealt: 10 * 1.3 = 13, where 11 * 1.3
    // would be 14.3. AutoCollectOnImpact moves it from uncollected to credited, so the next value
    // is 0.
    EXPECT_DOUBLE_EQ(skilledHit[0], 13.0) << "credited at once, 30 % more";
    EXPECT_DOUBLE_EQ(skilledHit[1], 0.0);
    EXPECT_DOUBLE_EQ(skilledHit[2], 11.0);
}

} // namespace
