/*
 * Checks how a spark's trail takes its colour, emits, bursts and falls quiet, first on loose
 * trails and then on sparks moving over a built field. A trail is watched through two parts that
 * should start and stop together: the line, with its Emitting flag, and the particle system, with
 * IsPlaying. Build has to run first because it makes the field and the view with the battery
 * saver, and tests that need certain sparks write CurrentBalls before it. Many checks run no frame
 * after the call under test, so they show that the call itself had the effect.
 */
#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "RenderFixture.h"

#include "Game/Obstacle.h"

#include "Game/Collectibles/TrailTheme.h"
#include "Game/SpecialSparkController.h"
#include "Game/TrailView.h"
#include "Platform/Scene/GameObject.h"

#include <cmath>

namespace RenderTests {
namespace {

using Game::TrailView;
using Platform::ColorF;

// Searches the direct children only and returns the first trail it finds. The pointer belongs to
// the child object, so look it up again after a theme change, which makes new trails.
TrailView* TrailOf(const Game::Ball& ball) {
    for (const auto& child : ball.GetGameObject().Children()) {
        if (auto* trail = child->GetComponent<TrailView>()) {
            return trail;
        }
    }
    // Null is a proper answer here: the tests use it to show that level 0 sparks and the spawner
    // carry no trail.
    return nullptr;
}

class TrailViewTest : public RenderFixture {
protected:
    // A trail on an object of its own, as a spark's child would be.
    TrailView& LooseTrail() {
        // Filled inside the callback through the reference capture, so the dereference at the end
        // relies on Instantiate running the callback before it returns.
        TrailView* made = nullptr;
        Loop.GetScene().Instantiate("Trail", nullptr, [&](Platform::GameObject& object) {
            made = &object.AddComponent<TrailView>();
            made->Configure(*Game::Collectibles::TrailTheme::BuiltInDefault().GetTrailViewForSparkLevel(2));
        });
        return *made;
    }
};

TEST_F(TrailViewTest, SetColorTakesTheSparksColourUnlessTheSparkIsSpecialOrTheThemeKeepsItsOwn) {
    // No level is started: these trails hang on no spark, so only the field and its view are
    // needed.
    Build(false);
    struct Case {
        const char* name;
        bool ignoreSparkColor;
        bool boostOnDamage;
        int level;
        bool takesColour;
    };
    // The first two rows differ in the burst flag, which must pass through when the colour is
    // taken. The last two each have one reason to refuse the colour: the theme's own flag, or the
    // level -1 of a special spark.
    const Case cases[] = {
        {"plain theme", false, true, 2, true},
        {"no burst theme", false, false, 3, true},
        {"own colours", true, true, 2, false},
        {"special spark", false, true, -1, false},
    };
    // Red, green and blue all differ, so a mixed-up channel would fail the comparison.
    const ColorF spark{0.2f, 0.4f, 0.9f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrailView& trail = LooseTrail();
        // Copied before SetColor runs, to compare with afterwards.
        const std::vector<ColorF> authored = trail.TrailRenderer()->Colors;
        Game::Collectibles::TrailTheme theme = Game::Collectibles::TrailTheme::BuiltInDefault();
        theme.IgnoreSparkColor = c.ignoreSparkColor;
        theme.BoostOnDamage = c.boostOnDamage;
        trail.SetColor(theme, c.level, spark);
        if (c.takesColour) {
            // The particles take the spark's red, green and blue but an alpha of 0.45, while the
            // line runs from the full colour at 0 to transparent black at 1.
            EXPECT_EQ(trail.ParticleSystem()->Main.StartColor, (ColorF{0.2f, 0.4f, 0.9f, 0.45f}));
            EXPECT_EQ(trail.TrailRenderer()->ColorAt(0.0f), (ColorF{0.2f, 0.4f, 0.9f, 1.0f}));
            EXPECT_EQ(trail.TrailRenderer()->ColorAt(1.0f), (ColorF{0.0f, 0.0f, 0.0f, 0.0f}));
            EXPECT_EQ(trail.DoBoostOnDamage(), c.boostOnDamage);
        } else {
            EXPECT_EQ(trail.TrailRenderer()->Colors, authored);
            // Both rows that reach this branch set boostOnDamage to true, so refusing the colour
            // also turns the burst off, whatever the theme says.
            EXPECT_FALSE(trail.DoBoostOnDamage());
        }
        trail.GetGameObject().Destroy();
    }
}

TEST_F(TrailViewTest, TheBatterySaverDarkensTrailsAndAHitBurstsOnlyWhenTheThemeAsksAndTheSaverIsOff) {
    Build(false);
    TrailView& trail = LooseTrail();
    Game::Collectibles::TrailTheme theme = Game::Collectibles::TrailTheme::BuiltInDefault();
    trail.SetColor(theme, 2, {1.0f, 1.0f, 1.0f, 1.0f});
    // Both parts must be running beforehand, or finding them stopped later would prove nothing.
    ASSERT_TRUE(trail.ParticleSystem()->IsPlaying());
    ASSERT_TRUE(trail.TrailRenderer()->Emitting);

    // Counts what one OnDamage adds. No frame runs between the two sizes, so the trail's normal
    // stream cannot add to the number.
    const auto burst = [&] {
        const std::size_t before = trail.ParticleSystem()->Particles().size();
        trail.OnDamage();
        return trail.ParticleSystem()->Particles().size() - before;
    };
    EXPECT_EQ(burst(), static_cast<std::size_t>(TrailView::DamageBurstCount));
    const float biggest = trail.ParticleSystem()->Main.StartSizeMax * TrailView::DamageBurstSizeFactor;
    // The newest particle is at the back, so this reads one from the burst: its size is the
    // largest normal start size times the burst factor.
    EXPECT_FLOAT_EQ(trail.ParticleSystem()->Particles().back().StartSize, biggest);

    Game::BatterySaverController::Instance->Toggle(true);
    EXPECT_FALSE(trail.ParticleSystem()->IsPlaying());
    EXPECT_FALSE(trail.TrailRenderer()->Emitting);
    EXPECT_EQ(burst(), 0U);
    // A spark shown again while saving stays dark.
    trail.OnStart();
    EXPECT_FALSE(trail.ParticleSystem()->IsPlaying());
    EXPECT_FALSE(trail.TrailRenderer()->Emitting);

    // Leaving the saver restarts both parts without another OnStart.
    Game::BatterySaverController::Instance->Toggle(false);
    EXPECT_TRUE(trail.ParticleSystem()->IsPlaying());
    EXPECT_TRUE(trail.TrailRenderer()->Emitting);

    // SetColor is called again to hand over the changed flag. The saver is off by now, so the
    // missing burst comes from the theme alone.
    theme.BoostOnDamage = false;
    trail.SetColor(theme, 2, {1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(burst(), 0U);

    trail.OnDisappear();
    EXPECT_FALSE(trail.ParticleSystem()->IsPlaying());
    EXPECT_FALSE(trail.TrailRenderer()->Emitting);
}

TEST_F(TrailViewTest, SparksCarryTheTrailOfTheirLevelAndTheActiveThemeAndFollowWhereTheyFly) {
    // Counts by merge level: one spark each of levels 0, 1 and 5, so three balls of which two have
    // a trail.
    Env.State().CurrentBalls = {1, 1, 0, 0, 0, 1};
    Build();
    RunFrames(3);
    const auto& balls = Field->Balls();
    ASSERT_EQ(balls.size(), 3U);
    for (const auto& ball : balls) {
        SCOPED_TRACE(ball->MergeLevel());
        // Level 0 has no trail in any theme.
        EXPECT_EQ(TrailOf(*ball) != nullptr, ball->MergeLevel() > 0);
    }
    Game::Ball& flyer = *balls.back();
    TrailView* trail = TrailOf(flyer);
    ASSERT_NE(trail, nullptr);
    // Ten frames of 0.05 seconds, enough movement for the line to hold at least two points.
    RunSeconds(0.5);
    EXPECT_GE(trail->TrailRenderer()->PointCount(), 2);
    EXPECT_EQ(trail->ParticleSystem()->Position(), flyer.Position());

    // Special sparks: the ghost has a trail, the spawner none.
    Game::Ball* ghost = Field->SpecialSparks()->AddSpecialSpark(Game::SpecialSparkType::Ghost);
    Game::Ball* spawner = Field->SpecialSparks()->AddSpecialSpark(Game::SpecialSparkType::Spawner);
    RunFrames(1);
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(spawner, nullptr);
    EXPECT_NE(TrailOf(*ghost), nullptr);
    EXPECT_EQ(TrailOf(*spawner), nullptr);

    // Another trail theme: every trail is made again from it.
    const float before = trail->TrailRenderer()->Width;
    // The theme name is stored before the event is raised, because the event carries no name. The
    // trails are replaced during the event, with no frame in between.
    Env.Meta().ActiveTrailTheme = "twoTrails";
    EventBus::ActiveTrailThemeChanged();
    TrailView* again = TrailOf(flyer);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, trail);
    // The new pointer shows that the trail was made again; the different width shows that it came
    // from the other theme.
    EXPECT_NE(again->TrailRenderer()->Width, before);
}

TEST_F(TrailViewTest, ASparksTrailBurstsWhenTheSparkBreaksThroughAndNotAtAPlainHit) {
    Env.State().CurrentBalls = {0, 1, 0, 0, 0, 0};
    Build();
    RunFrames(1);
    ASSERT_EQ(Field->Balls().size(), 1U);
    Game::Ball& spark = *Field->Balls().front();
    TrailView* trail = TrailOf(spark);
    ASSERT_NE(trail, nullptr);
    ASSERT_EQ(spark.Trail(), trail);
    // Without a theme that bursts, the killing row could not give its burst and the plain row
    // would pass for the wrong reason.
    ASSERT_TRUE(trail->DoBoostOnDamage());
    Game::Obstacle& obstacle = *Field->Obstacles().front();
    struct Case {
        const char* name;
        bool isKill;
        std::size_t burst;
    };
    const Case cases[] = {
        {"a hit that leaves the obstacle standing", false, 0U},
        // Sparks above level 0 fly on through what they destroy.
        {"a killing hit", true, static_cast<std::size_t>(TrailView::DamageBurstCount)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows use the same trail, so the count is taken afresh for each.
        const std::size_t before = trail->ParticleSystem()->Particles().size();
        // Called directly with the kill flag, so the obstacle's hit points play no part in which
        // row bursts.
        spark.OnDamage(obstacle, obstacle.SitePosition(), c.isKill);
        EXPECT_EQ(trail->ParticleSystem()->Particles().size() - before, c.burst);
        // Frames after the hit add only the trail's own stream, never a second burst.
        const std::size_t afterHit = trail->ParticleSystem()->Particles().size();
        RunFrames(1);
        EXPECT_LT(trail->ParticleSystem()->Particles().size(), afterHit + TrailView::DamageBurstCount);
    }
}

// The trail follows a spark all the way through its merge flight, and goes quiet only when a spark vanishes: the
// ghost's trail and its haze stop then.
TEST_F(TrailViewTest, TrailsKeepEmittingThroughAMergeFlightAndStopWhenASparkVanishes) {
    Env.State().CurrentBalls = {0, 10, 0, 0, 0, 0};
    Build();
    RunFrames(2);
    Game::Ball& flyer = *Field->Balls().front();
    TrailView* trail = TrailOf(flyer);
    ASSERT_NE(trail, nullptr);
    Field->Merge(2);
    ASSERT_TRUE(flyer.IsMerging());
    RunSeconds(0.6, 0.05);
    // Asked again after 0.6 seconds: the emission checks mean something only while the flight is
    // still going on.
    ASSERT_TRUE(flyer.IsMerging());
    EXPECT_TRUE(trail->TrailRenderer()->Emitting);
    EXPECT_TRUE(trail->ParticleSystem()->IsPlaying());
    EXPECT_GE(trail->TrailRenderer()->PointCount(), 2);

    Game::Ball* ghost = Field->SpecialSparks()->AddSpecialSpark(Game::SpecialSparkType::Ghost);
    ASSERT_NE(ghost, nullptr);
    RunFrames(2);
    ASSERT_NE(TrailOf(*ghost), nullptr);
    ASSERT_NE(ghost->GhostParticles(), nullptr);
    EXPECT_TRUE(ghost->GhostParticles()->IsPlaying());
    Field->SpecialSparks()->RemoveSpecialSpark(Game::SpecialSparkType::Ghost);
    // The ghost is still read through its pointer right after its removal, before another frame
    // runs.
    EXPECT_FALSE(TrailOf(*ghost)->TrailRenderer()->Emitting);
    EXPECT_FALSE(TrailOf(*ghost)->ParticleSystem()->IsPlaying());
    EXPECT_FALSE(ghost->GhostParticles()->IsPlaying());
}

// Held in an obstacle, the drill's trail rests and it points where it drills, wobbling a few degrees about the line
// to the contact; it trails again once the obstacle dies.
TEST_F(TrailViewTest, ADrillRestsItsTrailWhileDrillingAndPointsWhereItDrills) {
    Build();
    Game::Ball& drill = *Field->SpecialSparks()->AddSpecialSpark(Game::SpecialSparkType::Drill);
    RunFrames(2);
    TrailView* trail = TrailOf(drill);
    ASSERT_NE(trail, nullptr);
    ASSERT_TRUE(trail->TrailRenderer()->Emitting);
    Game::Obstacle& target = *Field->Obstacles().front();
    // With 1e12 here, the drill's hit leaves the obstacle standing, so the drill stays held in it.
    target.Initialize(target.SiteIndex(), target.ObstacleModel(), target.Gradient(), 1e12, 1e12, {});
    const Platform::Vec2 contact = target.SitePosition();
    target.Damage(drill, contact);
    EXPECT_FALSE(trail->TrailRenderer()->Emitting);
    EXPECT_FALSE(trail->ParticleSystem()->IsPlaying());

    for (int step = 0; step < 5; ++step) {
        // Taken before the update, so the line to the contact starts where the drill was when it
        // was turned.
        const Platform::Vec2 position = drill.Position();
        Field->SpecialSparks()->UpdateBehaviours(static_cast<float>(step) * 0.1f);
        const Platform::Vec2 toContact = contact - position;
        const Platform::Vec2 up = drill.Up();
        // Dot product over the length of the line, which is the cosine as long as Up has length
        // one. A smaller angle has a larger cosine, so the check is a greater-than against cos 9.5
        // degrees, about 0.986.
        const float cosine = (up.x * toContact.x + up.y * toContact.y) / std::hypot(toContact.x, toContact.y);
        // At most 9 degrees off the line to the contact.
        EXPECT_GT(cosine, std::cos(9.5f * 3.14159265f / 180.0f)) << step;
    }

    // The same obstacle again, now with 0.0001, so the next hit destroys it and frees the drill.
    target.Initialize(target.SiteIndex(), target.ObstacleModel(), target.Gradient(), 0.0001, 1e12, {});
    target.Damage(drill, contact);
    EXPECT_TRUE(trail->TrailRenderer()->Emitting);
    EXPECT_TRUE(trail->ParticleSystem()->IsPlaying());
}

} // namespace
} // namespace RenderTests
