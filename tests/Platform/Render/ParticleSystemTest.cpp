/*
 * Drives particle systems by hand and checks how many particles live, how they look and where they
 * start. A system is built from settings, then either played and stepped with Update, which emits
 * and ages particles, or filled directly with Emit, which needs no Play. Minimum and maximum
 * settings are made equal where a test needs an exact value, and left apart where it checks a
 * range. The last stage, appending to a geometry batch, is checked through the position of the
 * first vertex.
 */
#include "Platform/Render/ParticleSystem.h"

#include "Platform/Render/GeometryBatch.h"
#include "Platform/Render/WorldView.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Platform::ParticleSystem;
using Platform::Vec2;

// A rate of 8 per second gives one particle every 0.125 s, the step the playing test uses, so each
// step emits at most one streamed particle.
ParticleSystem::Settings Look() {
    ParticleSystem::Settings look;
    look.Duration = 1.0f;
    look.StartLifetimeMin = 0.5f;
    look.StartLifetimeMax = 0.5f;
    look.Burst = 5;
    look.RateOverTime = 8.0f;
    look.MaxParticles = 100;
    return look;
}

int Count(const ParticleSystem& system) {
    return static_cast<int>(system.Particles().size());
}

TEST(ParticleSystemTest, APlayBurstsThenStreamsForItsDurationAndParticlesDieAtTheEndOfTheirLife) {
    struct Case {
        const char* name;
        bool looping;
        float after;
        int alive;
        bool playing;
    };
    // Five at once, then one every 0.125 s step until the end of the second; each lives 0.5 s.
    const Case cases[] = {
        {"at the start", false, 0.0f, 5, true},
        {"after 0.25 s", false, 0.25f, 7, true},
        {"after 0.75 s: the burst is gone", false, 0.75f, 4, true},
        {"after 1.25 s: emission ended with the duration", false, 1.25f, 2, false},
        {"after 2 s: all gone", false, 2.0f, 0, false},
        {"looping goes on", true, 2.0f, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem::Settings look = Look();
        look.Looping = c.looping;
        ParticleSystem system(look);
        system.Play();
        // The small margin keeps a rounded sum from adding a step; 0.25 s takes exactly two.
        for (float t = 0.0f; t < c.after - 1e-4f; t += 0.125f) {
            system.Update(0.125f);
        }
        EXPECT_EQ(Count(system), c.alive);
        EXPECT_EQ(system.IsPlaying(), c.playing);
        // A system counts as alive while it can still emit or has particles left, so it outlasts
        // IsPlaying until the last one dies.
        EXPECT_EQ(system.IsAlive(), c.playing || c.alive > 0);
    }
}

TEST(ParticleSystemTest, AFullSystemDropsNewParticlesAndEmitMayOverrideTheSize) {
    ParticleSystem::Settings look = Look();
    look.MaxParticles = 6;
    look.StartSizeMin = 0.1f;
    look.StartSizeMax = 0.2f;
    ParticleSystem system(look);
    system.Emit(4);
    for (const auto& p : system.Particles()) {
        EXPECT_GE(p.StartSize, 0.1f);
        EXPECT_LE(p.StartSize, 0.2f);
    }
    // Four of the six places are taken, so only two of these fit; the last particle has the
    // overriding size, which lies outside the 0.1 to 0.2 range.
    system.Emit(4, 0.5f);
    ASSERT_EQ(Count(system), 6);
    EXPECT_FLOAT_EQ(system.Particles().back().StartSize, 0.5f);
    system.Clear();
    EXPECT_EQ(Count(system), 0);
    // Nothing moves time backwards or by a broken step.
    system.Emit(1);
    system.Update(-1.0f);
    system.Update(std::numeric_limits<float>::quiet_NaN());
    // An age of exactly 0 shows that both steps were ignored; a NaN added once would stay in the
    // age for good.
    EXPECT_FLOAT_EQ(system.Particles().front().Age, 0.0f);
}

TEST(ParticleSystemTest, ParticlesFadeAndResizeOverTheirLifeAndAreDrawnWhereTheyAre) {
    ParticleSystem::Settings look = Look();
    look.StartSizeMin = look.StartSizeMax = 0.4f;
    look.EndSizeFactor = 0.5f;
    look.StartSpeedMin = look.StartSpeedMax = 0.0f;
    look.StartColor = {1.0f, 0.5f, 0.0f, 0.8f};
    look.StartLifetimeMin = look.StartLifetimeMax = 1.0f;
    ParticleSystem system(look);
    system.SetPosition({1.0f, -1.0f});
    system.Emit(1);
    system.Update(0.5f);
    const auto& p = system.Particles().front();
    // Half of the 1 s life has passed, so the size factor is midway between 1 and 0.5: 0.4 * 0.75
    // = 0.3. The alpha falls towards 0, from 0.8 to 0.4.
    EXPECT_FLOAT_EQ(p.Size(look.EndSizeFactor), 0.3f);
    EXPECT_FLOAT_EQ(p.CurrentColor().a, 0.4f);
    EXPECT_EQ(p.Position, (Platform::Vec2{1.0f, -1.0f}));

    Platform::GeometryBatch batch;
    // The view spans -2 to 2 over 400 pixels with y pointing down: x is (1 + 2) / 4 * 400 = 300
    // and y is (2 + 1) / 4 * 400 = 300. Without the flip y would be 100.
    const Platform::WorldView view{{0.0f, 0.0f}, 2.0f, 400};
    system.AppendTo(batch, view);
    ASSERT_FALSE(batch.Empty());
    // The star's centre sits on the particle: (1, -1) is three quarters across and down the picture.
    EXPECT_FLOAT_EQ(batch.Vertices().front().position.x, 300.0f);
    EXPECT_FLOAT_EQ(batch.Vertices().front().position.y, 300.0f);
}

// A shaped emitter starts its particles inside its triangles (moved with the emitter), spread over their area, and
// one without area falls back to the emitter's point.
TEST(ParticleSystemTest, AShapedEmitterStartsParticlesInsideItsAreaSpreadByArea) {
    Platform::ParticleSystem::Settings settings;
    settings.MaxParticles = 2000;
    settings.StartSpeedMin = settings.StartSpeedMax = 0.0f;
    settings.StartLifetimeMin = settings.StartLifetimeMax = 10.0f;
    Platform::ParticleSystem system(settings);
    system.SetPosition({5.0f, 5.0f});
    // A unit square from two triangles, and a triangle of three times its area beside it.
    system.SetEmissionShape({{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}, {2, 0}, {5, 0}, {2, 2}});
    ASSERT_TRUE(system.HasEmissionShape());
    system.Emit(2000);
    int inSquare = 0;
    for (const auto& p : system.Particles()) {
        const Vec2 local = p.Position - Vec2{5.0f, 5.0f};
        const bool square = local.x >= 0.0f && local.x <= 1.0f && local.y >= 0.0f && local.y <= 1.0f;
        // The slanted side runs from (5, 0) to (2, 2), where 2 * (x - 2) + 3 * y equals 6; the
        // slack allows for rounding.
        const bool triangle =
            local.x >= 2.0f && local.y >= 0.0f && 2.0f * (local.x - 2.0f) + 3.0f * local.y <= 6.0f + 1e-4f;
        EXPECT_TRUE(square || triangle) << local.x << ", " << local.y;
        inSquare += square ? 1 : 0;
    }
    // The square has 1 of 4 units of area, so 500 of 2000 are expected, with a standard deviation
    // of about 19. Choosing among the three triangles evenly would put about 1333 there.
    EXPECT_NEAR(inSquare, 500, 80);

    Platform::ParticleSystem flat(settings);
    flat.SetPosition({1.0f, 2.0f});
    // The three corners lie on one line, so there is no area to spread particles over.
    flat.SetEmissionShape({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_FALSE(flat.HasEmissionShape());
    flat.Emit(1);
    EXPECT_EQ(flat.Particles()[0].Position, (Vec2{1.0f, 2.0f}));
}

} // namespace
