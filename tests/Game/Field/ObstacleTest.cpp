/*
 * Checks what a spark's hit does to an obstacle and to everything that depends on it: money, saved
 * hit points, the random sequence, the spark's velocity, gift rewards, particles and colour. Most
 * tests resume a level with chosen hit points and call Damage or OnContact directly, so the result
 * doesn't hang on a simulated collision. They then read the effects back from the obstacle, the
 * field and the game state. Event handlers, installed controllers and the gift reward singleton
 * are shared beyond a single object, so the tests that set them also undo them.
 */
#include "EventBus.h"
#include "FieldFixture.h"
#include "Game/GameState.h"

#include "Game/GiftObstacleRewardController.h"
#include "Game/Reward.h"
#include "Game/Skills/SkillEffectController.h"

#include <algorithm>

namespace FieldTests {
namespace {

class ObstacleTest : public FieldFixture {
protected:
    // Level 2 resumed with the target site at hp and a second obstacle that keeps the level running.
    Game::Obstacle& StartWithTarget(double hp) {
        const std::vector<int> sites = RegularSites(2, 2);
        Target = sites[0];
        ResumeLevel(2, {{sites[0], hp}, {sites[1], 1e12}});
        // The field's order of obstacles is not relied on; the target is found by its site index.
        for (const auto& obstacle : Field->Obstacles()) {
            if (obstacle->SiteIndex() == Target) {
                return *obstacle;
            }
        }
        throw std::logic_error("target not placed");
    }

    // Kept so that a test can look up the target's saved entry, or reuse its site, after the call.
    int Target = 0;
};

struct HitCase {
    double hitpoints;
    // Hit points taken by one hit, before the money factor is applied.
    double paid;
    bool kills;
    const char* name;
};

class HitCases : public ObstacleTest, public testing::WithParamInterface<HitCase> {};

// A level-0 spark deals 1 per hit; the money per hit is the damage times the boost money factor (2 here).
TEST_P(HitCases, AHitIsCappedAtTheRemainingHitPointsAndPaidWithTheFactors) {
    Boosts.MoneyFactor = 2.0;
    Game::Obstacle& obstacle = StartWithTarget(GetParam().hitpoints);
    int destroyed = 0;
    // The handler holds a reference to a local variable, so it must be removed before the test
    // returns.
    EventBus::OnObstacleDestroyed.Add(this, [&destroyed](Game::Obstacle&) { ++destroyed; });
    obstacle.Damage(*Field->Balls()[0], obstacle.SitePosition());
    EventBus::OnObstacleDestroyed.Remove(this);

    EXPECT_DOUBLE_EQ(Env.State().UncollectedMoney, GetParam().paid * 2.0);
    EXPECT_EQ(obstacle.IsDead(), GetParam().kills);
    EXPECT_EQ(destroyed, GetParam().kills ? 1 : 0);
    const auto& sites = Env.State().CurrentLevelState.Sites;
    // A kill must remove the site from both the saved state and the field's list, leaving just the
    // second obstacle. The obstacle itself is still read after its death.
    if (GetParam().kills) {
        EXPECT_EQ(sites.count(Target), 0U);
        EXPECT_EQ(Field->Obstacles().size(), 1U);
    } else {
        EXPECT_DOUBLE_EQ(sites.at(Target).Hitpoints, GetParam().hitpoints - GetParam().paid);
        EXPECT_DOUBLE_EQ(obstacle.Hitpoints(), GetParam().hitpoints - GetParam().paid);
    }
}

// A remainder below 0.01 counts as dead: 1.005 - 1 leaves 0.005 and kills, while 1.01 - 1 leaves
// 0.01 and does not. The small remainder is not paid, so "BelowTheKillThreshold" earns 1.0 * 2 =
// 2, and "Capped" earns 0.5 * 2 = 1.
INSTANTIATE_TEST_SUITE_P(Field, HitCases,
                         testing::Values(HitCase{10.0, 1.0, false, "Plenty"}, HitCase{0.5, 0.5, true, "Capped"},
                                         HitCase{1.005, 1.0, true, "BelowTheKillThreshold"},
                                         HitCase{1.01, 1.0, false, "AtTheKillThreshold"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ObstacleTest, TheCriticalRollIsDrawnEvenWithNoChanceAndACertainOneMultipliesTheDamage) {
    Game::Obstacle& obstacle = StartWithTarget(1e9);
    Game::Ball& spark = *Field->Balls()[0];
    // Replaying from this snapshot with a single Value() must end in the same state as the hit
    // did. If the roll were skipped at zero chance, every later draw from the shared sequence
    // would shift.
    const Platform::SharedRandom::State before = Platform::SharedRandom::GetState();
    obstacle.Damage(spark, obstacle.SitePosition());
    const Platform::SharedRandom::State after = Platform::SharedRandom::GetState();
    Platform::SharedRandom::SetState(before);
    Platform::SharedRandom::Value();
    EXPECT_EQ(Platform::SharedRandom::GetState(), after);
    EXPECT_DOUBLE_EQ(obstacle.Hitpoints(), 1e9 - 1.0);

    Game::Skills::SkillEffectController effects;
    Game::Skills::SkillEffects certain;
    // A chance of 1 makes the roll's outcome certain, so the second hit deals 1 * 3 and the two
    // hits together take 4.
    certain.CriticalDamageChance = 1.0;
    certain.CriticalDamageFactor = 3.0;
    effects.SetSkillEffects(0, certain);
    Env.Install(Game::Skills::SkillEffectController::Instance, &effects);
    obstacle.Damage(spark, obstacle.SitePosition());
    // The controller is a local object, so the shared pointer to it is cleared as soon as the hit
    // is done.
    Env.Install(Game::Skills::SkillEffectController::Instance, nullptr);
    EXPECT_DOUBLE_EQ(obstacle.Hitpoints(), 1e9 - 4.0);
}

TEST_F(ObstacleTest, ALevelOneSparkFliesOnThroughWhatItDestroysAndALevelZeroSparkBounces) {
    Game::Obstacle& obstacle = StartWithTarget(0.5);
    Game::Ball& levelOne = *Field->AddBall(1, true, false);
    // LastVelocity stands for the flight before the contact. Destroying the obstacle must bring it
    // back in place of the bounced velocity.
    levelOne.LastVelocity = {3.0f, 0.0f};
    levelOne.SetVelocity({-3.0f, 0.0f}); // what the solver's bounce left
    obstacle.Damage(levelOne, obstacle.SitePosition());
    EXPECT_EQ(levelOne.Velocity(), (Platform::Vec2{3.0f, 0.0f}));

    // The first target is gone, so the level is resumed again with a fresh one, and the spark is
    // fetched anew from the field.
    Game::Obstacle& second = StartWithTarget(0.5);
    Game::Ball& levelZero = *Field->Balls()[0];
    ASSERT_EQ(levelZero.MergeLevel(), 0);
    levelZero.LastVelocity = {3.0f, 0.0f};
    levelZero.SetVelocity({-3.0f, 0.0f});
    second.Damage(levelZero, second.SitePosition());
    // The bounce stays, although this hit destroyed its obstacle too.
    EXPECT_EQ(levelZero.Velocity(), (Platform::Vec2{-3.0f, 0.0f}));
}

TEST_F(ObstacleTest, AContactWithADeadObstacleTakesNothingAndLogsWhatWasLeftInThePlainNumberForm) {
    // This is 1 + 1/128, which a double holds exactly, so a hit of 1 leaves exactly 0.0078125.
    // That is under the kill threshold, and the logged text can be matched digit for digit.
    Game::Obstacle& obstacle = StartWithTarget(1.0078125);
    Game::Ball& spark = *Field->Balls()[0];
    obstacle.Damage(spark, obstacle.SitePosition());
    ASSERT_TRUE(obstacle.IsDead());
    const double paid = Env.State().UncollectedMoney;
    // Goes through OnContact, the entry that has to turn away a dead obstacle before any damage or
    // money is worked out.
    obstacle.OnContact(spark, obstacle.SitePosition());
    EXPECT_DOUBLE_EQ(Env.State().UncollectedMoney, paid);
    EXPECT_TRUE(Env.Logged("SHOULDN'T HAPPEN?! return early..... 0.0078125"));
}

// The gift reward needs the field to say which obstacle was the gift and where it stood: destroyed in play, the
// gift flies from its site, and a plain obstacle gives nothing.
TEST_F(ObstacleTest, AGiftDestroyedInPlayEmitsItsRewardFromItsSite) {
    Game::GiftObstacleRewardController::Instance().Initialize();
    // Level 3 has to contain a gift for this test; the assertions after the search confirm that it
    // does.
    Env.State().LastGiftObstacleLevel = 3;
    Field->StartLevel(3, nullptr, 0.0, false, false);
    Game::Obstacle* gift = nullptr;
    Game::Obstacle* plain = nullptr;
    for (const auto& obstacle : Field->Obstacles()) {
        (obstacle->IsGift() ? gift : plain) = obstacle.get();
    }
    ASSERT_NE(gift, nullptr);
    ASSERT_NE(plain, nullptr);
    Game::Ball& spark = *Field->Balls()[0];

    // Initialising the obstacle again in place lowers it to 0.5 hit points, so one hit of 1
    // destroys it. Its site, model and gradient stay the same.
    plain->Initialize(plain->SiteIndex(), plain->ObstacleModel(), plain->Gradient(), 0.5, 10.0, {});
    plain->Damage(spark, plain->SitePosition());
    EXPECT_TRUE(Env.Ui.Gifts.empty());

    // Copied before the hit, so the expected position doesn't depend on the obstacle after its
    // death.
    const Platform::Vec2 site = gift->SitePosition();
    gift->Initialize(gift->SiteIndex(), gift->ObstacleModel(), gift->Gradient(), 0.5, 10.0, {});
    gift->Damage(spark, site);
    ASSERT_EQ(Env.Ui.Gifts.size(), 1U);
    EXPECT_EQ(Env.Ui.Gifts[0].Position, (Game::WorldPoint{site.x, site.y}));
    ASSERT_FALSE(Env.State().UncollectedRewards.empty());
    // The reward shown flying must be the one stored for collection, not a second one.
    EXPECT_EQ(Env.State().UncollectedRewards.front(), Env.Ui.Gifts[0].Reward);
    // The singleton outlives this test, so its state is reset for the tests that follow.
    Game::GiftObstacleRewardController::Instance().ResetForTests();
}

// A gift stands out pale with particles of its own colour rising from its cell; they go back to the field's pool
// when it dies or when its level ends, and no other obstacle holds any.
TEST_F(ObstacleTest, AGiftCarriesParticlesOfItsColourUntilItDiesOrItsLevelEnds) {
    for (const bool dies : {true, false}) {
        SCOPED_TRACE(dies ? "dies" : "level ends");
        // Set on each pass, because the "level ends" branch changes it and both passes share one
        // environment.
        Env.State().LastGiftObstacleLevel = 3;
        const auto model = ModelOfLevel(3);
        int giftSite = -1;
        for (int site = 0; site < static_cast<int>(model.ObstacleModels.size()); ++site) {
            giftSite = model.ObstacleModels[static_cast<std::size_t>(site)].IsGift ? site : giftSite;
        }
        ASSERT_GE(giftSite, 0);
        // Takes the second regular site if the first one is the gift, so the two entries below
        // never share a key.
        const int other = RegularSites(3, 2)[RegularSites(3, 2)[0] == giftSite ? 1 : 0];
        ResumeLevel(3, {{giftSite, 0.5}, {other, 1e12}});
        Game::Obstacle* gift = nullptr;
        for (const auto& obstacle : Field->Obstacles()) {
            if (obstacle->IsGift()) {
                gift = obstacle.get();
            } else {
                EXPECT_EQ(obstacle->GiftParticleSystem(), nullptr);
            }
        }
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(Field->ActiveGiftParticles(), 1);
        const Platform::ParticleSystem* particles = gift->GiftParticleSystem();
        ASSERT_NE(particles, nullptr);
        EXPECT_TRUE(particles->IsPlaying());
        // The particles take the gradient's colour at the remaining share of hit points, with
        // their own alpha of 0.2.
        const Platform::ColorF colour = gift->Gradient().Evaluate(
            std::clamp(static_cast<float>(gift->Hitpoints() / gift->MaxHitpoints()), 0.0f, 1.0f));
        EXPECT_EQ(particles->Main.StartColor, (Platform::ColorF{colour.r, colour.g, colour.b, 0.2f}));
        // The body is blended towards white: a red of 0.5 becomes 0.7 + 0.15 = 0.85.
        EXPECT_FLOAT_EQ(gift->MaterialColor().r, 0.7f + 0.3f * colour.r);
        // With the field paused no spark can break the gift, which has just 0.5 hit points, while
        // its particles go on being emitted.
        Field->Pause();
        RunSeconds(1.0);
        ASSERT_FALSE(particles->Particles().empty());
        // Every particle started inside the cell and has drifted a little since: it stays near the cell's bounds.
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const Platform::Vec2& p : gift->ObstacleModel().Polygons) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
        for (const auto& particle : particles->Particles()) {
            EXPECT_GE(particle.Position.x, left - 0.3f);
            EXPECT_LE(particle.Position.x, right + 0.3f);
            EXPECT_GE(particle.Position.y, bottom - 0.3f);
            EXPECT_LE(particle.Position.y, top + 0.3f);
        }
        Field->Unpause();

        if (dies) {
            gift->Damage(*Field->Balls()[0], gift->SitePosition());
            ASSERT_TRUE(gift->IsDead());
        } else {
            Env.State().LastGiftObstacleLevel = 0;
            Field->StartLevel(4, nullptr, 0.0, false, false);
        }
        EXPECT_EQ(gift->GiftParticleSystem(), nullptr);
        // The new level may bring a gift of its own, so the expected number of particle systems is
        // taken from the obstacles now standing.
        const bool giftStands = std::any_of(Field->Obstacles().begin(), Field->Obstacles().end(),
                                            [](const auto& obstacle) { return obstacle->IsGift(); });
        EXPECT_EQ(Field->ActiveGiftParticles(), giftStands ? 1 : 0);
    }
}

TEST_F(ObstacleTest, ColourFollowsTheRemainingShareAndBlockersIgnoreContacts) {
    Game::Obstacle& obstacle = StartWithTarget(1e9);
    const Platform::ColorF full = obstacle.MaterialColor();
    // The share is measured against the level's highest hit points, not against the value the
    // obstacle was resumed with.
    const Platform::ColorF expected =
        obstacle.Gradient().Evaluate(static_cast<float>(1e9 / Field->GetLevelModel().ObstacleMaxHitpoints));
    EXPECT_FLOAT_EQ(full.r, expected.r);
    EXPECT_FLOAT_EQ(full.a, 1.0f);

    Model::LevelGeneration::ObstacleModel blockerModel;
    blockerModel.IsBlocker = true;
    blockerModel.Polygons = {{2.0f, 2.0f}, {2.5f, 2.0f}, {2.5f, 2.5f}};
    // Turns the same obstacle into a blocker with 0 hit points. The contact point below lies
    // inside its triangle, yet it must earn nothing and leave the fixed blocker colour in place.
    obstacle.Initialize(Target, blockerModel, obstacle.Gradient(), 0.0, 10.0, {});
    obstacle.OnContact(*Field->Balls()[0], {2.2f, 2.1f});
    EXPECT_DOUBLE_EQ(Env.State().UncollectedMoney, 0.0);
    EXPECT_EQ(obstacle.MaterialColor(), Game::Obstacle::BlockerColor);
}

} // namespace
} // namespace FieldTests
