/*
 * Checks the field's particle effects by counting those in play, comparing their look with the
 * spark that caused them, and running time until they are back in their pools. Effects are started
 * directly, by adding sparks, or by letting sparks fly into obstacles. The battery saver is
 * switched between cases to show which effects it holds back.
 */
#include "EventBus.h"
#include "Game/GameState.h"
#include "RenderFixture.h"

#include "Game/SpecialSparkController.h"

#include <algorithm>

namespace RenderTests {
namespace {

using Game::FieldVisualEffectController;

class FieldEffectsTest : public RenderFixture {
protected:
    // Counts the log lines whose text matches exactly. The log is not emptied between cases, so a
    // caller that wants only new warnings subtracts an earlier count.
    int Warnings(std::string_view text) const {
        return static_cast<int>(
            std::count_if(Env.Log.begin(), Env.Log.end(), [&](const auto& line) { return line.Text == text; }));
    }
};

TEST_F(FieldEffectsTest, HitAndCriticalEffectsComeFromCappedPoolsAndGoBackAfterTheirDuration) {
    Build();
    const Game::Ball& spark = *Field->Balls().front();
    struct Case {
        const char* name;
        int max;
        float duration;
        int warningsWhenEmpty;
    };
    // An empty sparkle pool drops the effect silently, while an empty critical hit pool logs one
    // warning.
    const Case cases[] = {
        {"hit sparkle", FieldVisualEffectController::HitSparklePoolMax,
         FieldVisualEffectController::HitSparkleTemplate().Duration, 0},
        {"critical hit", FieldVisualEffectController::CriticalHitPoolMax,
         FieldVisualEffectController::CriticalHitTemplate().Duration, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const auto play = [&] {
            if (name == "hit sparkle") {
                Effects().PlayHitSparkle({0.5f, 0.5f});
            } else {
                Effects().PlayCriticalHit(spark, {0.5f, 0.5f});
            }
        };
        const int warnings = Warnings(FieldVisualEffectController::CriticalHitPoolEmptyWarning);
        // Runs one time more than the pool holds: the last call finds it empty and must add no
        // effect.
        for (int i = 0; i <= c.max; ++i) {
            play();
        }
        EXPECT_EQ(Effects().Effects().size(), static_cast<std::size_t>(c.max));
        EXPECT_EQ(Warnings(FieldVisualEffectController::CriticalHitPoolEmptyWarning) - warnings, c.warningsWhenEmpty);
        for (const auto& effect : Effects().Effects()) {
            EXPECT_EQ(effect->Position(), (Platform::Vec2{0.5f, 0.5f}));
            EXPECT_TRUE(effect->IsPlaying());
            if (name == "critical hit") {
                EXPECT_EQ(effect->Main.StartColor, spark.FlashColor());
            }
        }
        // A tenth of a second past the duration, by which time every effect has to have left the
        // list.
        RunSeconds(c.duration + 0.1);
        EXPECT_TRUE(Effects().Effects().empty());
        // Playing once more shows that the returned effects can be used again. The wait after it
        // empties the list, so that the next case counts from zero.
        play();
        EXPECT_EQ(Effects().Effects().size(), 1U);
        RunSeconds(c.duration + 0.1);
    }
}

TEST_F(FieldEffectsTest, OnlyABoughtSparkBurstsAtTheStartCellWithTheColoursOfItsKind) {
    Build();
    struct Case {
        const char* name;
        bool purchase;
        bool batterySaver;
        bool special;
        bool burst;
        float alpha;
        float lifetimeMax;
    };
    // An ordinary spark's burst keeps the template's longest lifetime; the special spark's burst
    // overrides it with 2 seconds.
    const float plainLifetime = FieldVisualEffectController::SpawnParticleTemplate().StartLifetimeMax;
    const Case cases[] = {
        {"bought", true, false, false, true, 0.35f, plainLifetime},
        {"merged", false, false, false, false, 0.0f, 0.0f},
        {"bought with the battery saver on", true, true, false, false, 0.0f, 0.0f},
        {"special spark", true, false, true, true, 0.8f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for every case, so that the saver switched on for the third one is off again for
        // the special spark.
        Game::BatterySaverController::Instance->IsOn = c.batterySaver;
        const Platform::Vec2 start = Field->GetLevelModel().FirstSitePosition;
        const Game::Ball* spark = nullptr;
        if (c.special) {
            spark = Field->SpecialSparks()->AddSpecialSpark(Game::SpecialSparkType::Ghost);
        } else {
            spark = Field->AddBall(0, c.purchase, false);
        }
        ASSERT_NE(spark, nullptr);
        // No frame has run since the spark was added, so the burst has to come from the adding
        // itself.
        ASSERT_EQ(Effects().Effects().size(), c.burst ? 1U : 0U);
        if (!c.burst) {
            continue;
        }
        // A shared pointer is kept, not just a reference into the list: the burst leaves the list
        // later, and the same object is then searched for by identity.
        const std::shared_ptr<Platform::ParticleSystem> shown = Effects().Effects().front();
        const Platform::ParticleSystem& burst = *shown;
        EXPECT_EQ(burst.Position(), start);
        // Only the red, green and blue come from the spark, from its flash colour if it is special
        // and its default colour otherwise; the alpha is the burst's own.
        const Platform::ColorF expected = c.special ? spark->FlashColor() : spark->DefaultColor();
        EXPECT_EQ(burst.Main.StartColor, (Platform::ColorF{expected.r, expected.g, expected.b, c.alpha}));
        EXPECT_FLOAT_EQ(burst.Main.StartLifetimeMax, c.lifetimeMax);
        if (c.special) {
            EXPECT_FLOAT_EQ(burst.Main.StartLifetimeMin, 1.0f);
            EXPECT_FLOAT_EQ(burst.Main.StartSizeMin, 2.0f);
            EXPECT_FLOAT_EQ(burst.Main.StartSizeMax, 3.3f);
        }
        // Timed in real time: a slowed game does not keep it on screen longer.
        Platform::Tweens::SetTimeScale(0.1f);
        // The wait covers the emission, the longest particle lifetime and a small margin. Timed in
        // game time at a scale of 0.1, only a tenth of it would have passed and the burst would
        // still be out.
        RunSeconds(FieldVisualEffectController::SpawnParticleTemplate().Duration + c.lifetimeMax + 0.06);
        Platform::Tweens::SetTimeScale(1.0f);
        // Hits of the flying sparks may sparkle meanwhile; the burst itself is back in its pool.
        const auto& out = Effects().Effects();
        EXPECT_EQ(std::find(out.begin(), out.end(), shown), out.end());
    }
    EXPECT_EQ(Warnings(FieldVisualEffectController::SpawnParticlesGoneWarning), 0);
}

TEST_F(FieldEffectsTest, PlayedHitsShowSparklesAndKillsFragmentsUnlessTheBatterySaverIsOn) {
    for (const bool saver : {false, true}) {
        SCOPED_TRACE(saver ? "battery saver on" : "battery saver off");
        // Set before the build, so that each round's field starts with the saver in the wanted
        // state.
        Game::Settings::SettingsController::Set(Game::Settings::SettingsKey::BatterySaver, saver);
        // The second round has to clear away the field and view of the first before it builds its
        // own.
        if (Loop.GetScene().Find("FieldView") != nullptr) {
            Loop.GetScene().Find("FieldView")->Destroy();
            Loop.GetScene().Find("Field")->Destroy();
            RunFrames(1);
        }
        // A level whose obstacles take several hits: hits that do not kill show sparkles.
        Env.State().CurrentBalls = {5, 0, 0, 0, 0, 0};
        Env.State().CurrentLevel = 8;
        Build();
        int kills = 0;
        // The handler counts into a local of this round, so it is removed before the round ends.
        EventBus::OnObstacleDestroyed.Add(this, [&](Game::Obstacle&) { ++kills; });
        std::size_t mostEffects = 0;
        int mostFragments = 0;
        const int level = Env.State().CurrentLevel;
        // Ends early once both a kill and an effect have been seen. With the saver on no effect
        // should come, so the loop goes on until the level changes or 2400 frames of 0.05 seconds,
        // 120 seconds in all, have passed.
        for (int frame = 0; frame < 2400 && Env.State().CurrentLevel == level && (kills == 0 || mostEffects == 0);
             ++frame) {
            RunFrames(1, 0.05);
            // The peaks are kept because effects return to their pools and fragments fade; a count
            // taken after the loop could miss them.
            mostEffects = std::max(mostEffects, Effects().Effects().size());
            mostFragments = std::max(mostFragments, Effects().ActiveFragments());
        }
        EventBus::OnObstacleDestroyed.Remove(this);
        // Without a kill, finding no fragments with the saver on would prove nothing.
        ASSERT_GT(kills, 0) << "the sparks broke something";
        // Both ways are checked: at least one effect with the saver off, and not a single one with
        // it on.
        EXPECT_EQ(mostEffects > 0, !saver);
        EXPECT_EQ(mostFragments > 0, !saver);
    }
}

} // namespace
} // namespace RenderTests
