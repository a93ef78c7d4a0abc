/*
 * Plays the ceremony's background animations on a test canvas and checks their motion over
 * simulated time. Each test creates an animation under the canvas, calls Play, lets frames pass
 * with Run or Frame, and calls Stop. Positions, angles and alpha are read between those steps. The
 * random generator is seeded before any animation exists, so a run repeats exactly. Running on
 * after Stop with an empty log shows that nothing left over still works on removed objects.
 */
#include "UI/ResetCeremony/ResetCeremonyAnimation.h"

#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "UI/ResetCeremony/ResetAnimLinearMovement.h"
#include "UI/ResetCeremony/ResetAnimParticlesOne.h"
#include "UI/ResetCeremony/ResetAnimViewSunrise.h"
#include "UI/UiFixture.h"

#include <cmath>
#include <vector>

namespace {

using UI::ResetCeremony::ResetAnimLinearMovement;
using UI::ResetCeremony::ResetAnimParticlesOne;
using UI::ResetCeremony::ResetAnimViewSunrise;

class ResetCeremonyAnimationTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Platform::SharedRandom::InitState(3);
        canvas = &Platform::Ui::UiObjects::CreateCanvas(GetScene(), "Screen");
    }

    Platform::GameObject& Root() const { return canvas->GetGameObject(); }
    // Valid only while the object is alive, since the reference is followed without a check; after
    // Stop, ask the Ref for IsAlive() instead.
    static Platform::Ui::RectTransform& RectOf(const Platform::Ref<Platform::GameObject>& object) {
        return *object.Get()->GetComponent<Platform::Ui::RectTransform>();
    }

    Platform::Ui::Canvas* canvas = nullptr;
};

TEST_F(ResetCeremonyAnimationTest, ArrowsStartOneAfterTheOtherCrossTheScreenAndComeBackFromTheLeft) {
    ResetAnimLinearMovement& animation = ResetAnimLinearMovement::Create(Root());
    EXPECT_FALSE(animation.GetGameObject().ActiveSelf());
    animation.Play();
    EXPECT_TRUE(animation.GetGameObject().ActiveSelf());
    const auto& arrows = animation.Arrows();
    ASSERT_EQ(arrows.size(), 12U);
    const auto* config = animation.CurrentConfig();
    ASSERT_NE(config, nullptr);
    // The parent is the 1080 x 1920 screen with its pivot at the top centre.
    EXPECT_FLOAT_EQ(config->MinX(), -590.0f);
    EXPECT_FLOAT_EQ(config->MaxX(), 590.0f);
    EXPECT_FLOAT_EQ(config->MinY(), -50.0f);
    EXPECT_FLOAT_EQ(config->MaxY(), -1930.0f);

    std::vector<float> scales;
    for (const auto& arrow : arrows) {
        const Platform::Ui::RectTransform& rt = RectOf(arrow);
        EXPECT_TRUE(arrow.Get()->ActiveSelf());
        EXPECT_FLOAT_EQ(rt.LocalPosition().x, -590.0f);
        EXPECT_GE(rt.localScale.x, 0.4f);
        EXPECT_LE(rt.localScale.x, 1.0f);
        scales.push_back(rt.localScale.x);
    }

    // Arrow i waits 8/12 * i seconds before its first crossing.
    Run(0.6);
    EXPECT_GT(RectOf(arrows[0]).LocalPosition().x, -590.0f);
    EXPECT_FLOAT_EQ(RectOf(arrows[1]).LocalPosition().x, -590.0f);
    Run(0.2);
    EXPECT_GT(RectOf(arrows[1]).LocalPosition().x, -590.0f);
    EXPECT_FLOAT_EQ(RectOf(arrows[11]).LocalPosition().x, -590.0f);

    // The slowest first crossing takes 8 s / 0.4 = 20 s, plus the longest wait.
    std::vector<float> last(arrows.size(), -590.0f);
    std::vector<bool> restarted(arrows.size(), false);
    for (int frame = 0; frame < 1400; ++frame) {
        Frame();
        for (std::size_t i = 0; i < arrows.size(); ++i) {
            const Platform::Vec2 at = RectOf(arrows[i]).LocalPosition();
            ASSERT_GE(at.x, -590.0f);
            ASSERT_LE(at.x, 590.0f);
            ASSERT_LE(at.y, -50.0f);
            ASSERT_GE(at.y, -1930.0f);
            // Arrows travel to the right, so a smaller x than in the frame before can only mean a
            // new crossing. Starting "last" at the left edge keeps a waiting arrow from counting
            // as restarted.
            restarted[i] = restarted[i] || at.x < last[i];
            last[i] = at.x;
        }
    }
    for (std::size_t i = 0; i < arrows.size(); ++i) {
        EXPECT_TRUE(restarted[i]) << "arrow " << i << " came back from the left";
        EXPECT_FLOAT_EQ(RectOf(arrows[i]).localScale.x, scales[i]) << "its size stays";
    }

    // A copy, because Stop empties the animation's own list and the refs are still needed to see
    // that the objects were destroyed.
    const auto kept = arrows;
    animation.Stop();
    EXPECT_TRUE(animation.Arrows().empty());
    for (const auto& arrow : kept) {
        EXPECT_FALSE(arrow.IsAlive());
    }
    Run(0.5);
    EXPECT_TRUE(logged.empty());
}

TEST_F(ResetCeremonyAnimationTest, TheRaysTurnClockwiseOnceInSevenSecondsUntilStopped) {
    ResetAnimViewSunrise& animation = ResetAnimViewSunrise::Create(Root());
    animation.Play();
    Platform::Ui::RectTransform* rays = animation.ArrowParent();
    ASSERT_NE(rays, nullptr);
    EXPECT_FLOAT_EQ(rays->localRotation, -20.0f);
    struct Moment {
        // Seconds since the previous moment, not since Play.
        double after;
        float rotation;
    };
    // The turn is 360 / 7, about 51.4 degrees a second, from -20. After 3.5 s that is -200 and
    // after 7 s -380; another 1.75 s adds -90, giving -470, which equals -110 modulo 360.
    for (const Moment& m : std::vector<Moment>{{3.5, -200.0f}, {3.5, -380.0f}, {1.75, -110.0f}}) {
        Run(m.after);
        // A whole turn looks the same, so only the angle modulo 360 matters.
        EXPECT_NEAR(std::remainder(rays->localRotation - m.rotation, 360.0f), 0.0f, 2.0f) << m.rotation;
    }
    animation.Stop();
    EXPECT_EQ(animation.ArrowParent(), nullptr);
    Run(0.5);
    EXPECT_TRUE(logged.empty());
}

TEST_F(ResetCeremonyAnimationTest, ParticlesPlayUntilStoppedAndEveryAnimationFadesByItsGroup) {
    ResetAnimParticlesOne& particles = ResetAnimParticlesOne::Create(Root());
    particles.Play();
    ASSERT_NE(particles.ParticleSystem(), nullptr);
    EXPECT_TRUE(particles.ParticleSystem()->IsPlaying());
    Run(1.0);
    EXPECT_TRUE(particles.ParticleSystem()->IsAlive());

    particles.Fade(0.5f);
    Run(0.26);
    // Taken about halfway through the half-second fade. The wide margin only asks that it is under
    // way, so the exact curve is left open; the next step passes 0.5 s and expects exactly zero.
    EXPECT_NEAR(particles.CanvasGroup()->alpha, 0.5f, 0.3f);
    Run(0.26);
    EXPECT_FLOAT_EQ(particles.CanvasGroup()->alpha, 0.0f);
    particles.Stop();
    EXPECT_FALSE(particles.ParticleSystem()->IsPlaying());

    // The base class without a group fades nothing and does not fail.
    Platform::GameObject& plain = Platform::Ui::UiObjects::Create(Root(), "Plain");
    UI::ResetCeremony::ResetCeremonyAnimation& base = plain.AddComponent<UI::ResetCeremony::ResetCeremonyAnimation>();
    base.Play();
    base.Fade(0.5f);
    base.Stop();
    // Longer than the requested fade, so a fade wrongly started without a group would have run and
    // logged by now.
    Run(0.6);
    EXPECT_TRUE(logged.empty());
}

} // namespace
