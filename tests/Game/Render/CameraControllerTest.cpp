/*
 * Builds a field with its camera through the shared fixture, drives it with bus events, settings,
 * level states or direct calls, and reads back the camera's light and square texture. Light checks
 * come either straight after a call, to show that the value jumps, or after simulated time, to
 * show how it moves. Settings that shape the starting state go in before the field is built.
 */
#include "EventBus.h"
#include "Game/GameState.h"
#include "RenderFixture.h"

#include "Platform/Render/NullRenderer.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RawImage.h"

#include <cmath>

namespace RenderTests {
namespace {

using Game::Collectibles::Gradient;
using Game::Collectibles::LevelTheme;
using Platform::ColorF;

// Black at no hit points left, white at full: the target's grey level is the share of hit points left.
LevelTheme GreyTheme() {
    LevelTheme::Definition definition;
    definition.Entries.emplace_back(1,
                                    Gradient({{0.0f, {0.0f, 0.0f, 0.0f, 1.0f}}, {1.0f, {1.0f, 1.0f, 1.0f, 1.0f}}}, {}));
    return LevelTheme(definition);
}

class CameraControllerTest : public RenderFixture {
protected:
    // Replaces all hit points of the level: each entry of sites becomes one obstacle, keyed by its
    // index from 0. The total is passed separately instead of being summed, so a test can ask for
    // shares such as 5 of 10, 0 of 0 or 5 of 4.
    void SetLevel(double total, std::vector<double> sites) {
        Game::LevelState& level = Env.State().CurrentLevelState;
        level.TotalHitpoints = total;
        level.Sites.clear();
        for (std::size_t i = 0; i < sites.size(); ++i) {
            level.Sites[static_cast<int>(i)] = Game::ObstacleState{sites[i]};
        }
        // Writing the state alone tells nobody; this event is what lets a camera that is already
        // built work out its target.
        EventBus::GameStateChanged(Env.State());
    }
    float Intensity() const { return Camera->Light().Intensity; }
};

TEST_F(CameraControllerTest, TheLightRisesWhileTheSpeedUpIsHeldBetweenTheIntensitiesOfTheGlowSetting) {
    struct Step {
        const char* action; // "press", "release" or "wait"
        // Zero means that the light is checked at once, with no frame run after the event.
        double seconds;
        // A negative value stands for a rise caught part of the way, which is checked against a
        // range instead.
        float expected;
    };
    struct Case {
        const char* name;
        bool glow;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        // Off: starts at the glow-on resting level, so the first press lowers it at once.
        {"glow off", false, {{"wait", 0.0, 0.3f}, {"press", 0.0, 0.2f}, {"release", 0.2, 0.15f}, {"press", 0.2, 0.2f}}},
        // On: a full rise takes 1.2 s; a release half-way falls from where the rise had got to.
        {"glow on",
         true,
         {{"press", 1.3, 0.7f}, {"release", 1.3, 0.3f}, {"press", 0.6, -1.0f}, {"release", 1.3, 0.3f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Tweens::Reset();
        // Set before the build, so that the light starts under this case's setting.
        Game::Settings::SettingsController::Set(Game::Settings::SettingsKey::BackgroundGlow, c.glow);
        // From the second case on, the scene still holds the previous field and view. Both are
        // destroyed and a frame is run before new ones are built, so that Find does not meet the
        // old pair again.
        if (Loop.GetScene().Find("FieldView") != nullptr) {
            Loop.GetScene().Find("FieldView")->Destroy();
            Loop.GetScene().Find("Field")->Destroy();
            RunFrames(1);
        }
        Build(false);
        for (const Step& step : c.steps) {
            const std::string action = step.action;
            // Read ahead of the event, because a press can move the light at once, as it does with
            // the glow off.
            const float before = Intensity();
            if (action == "press") {
                EventBus::StartBashing();
            } else if (action == "release") {
                EventBus::StopBashing();
            }
            if (step.seconds == 0.0) {
                EXPECT_FLOAT_EQ(Intensity(), step.expected) << action;
                continue;
            }
            RunSeconds(step.seconds);
            if (step.expected >= 0.0f) {
                EXPECT_NEAR(Intensity(), step.expected, 1e-4f) << action;
            } else {
                // With the glow on, the light starts this step at 0.3, so after 0.6 of the 1.2
                // seconds it has to lie between 0.35 and 0.65: clearly under way, clearly not
                // finished.
                EXPECT_GT(Intensity(), before + 0.05f) << "a partial rise";
                EXPECT_LT(Intensity(), 0.7f - 0.05f) << "a partial rise";
            }
        }
    }
}

TEST_F(CameraControllerTest, TheFieldsGlowSwitchReachesTheCameraLight) {
    Build(false);
    struct Case {
        bool glow;
        float min;
        float max;
    };
    // The last case repeats the first, to show that switching the glow off again brings the lower
    // range back. Each switch also puts the light on the new minimum without a frame being run.
    const Case cases[] = {{false, 0.15f, 0.2f}, {true, 0.3f, 0.7f}, {false, 0.15f, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glow);
        Field->SetBackgroundGlow(c.glow);
        EXPECT_FLOAT_EQ(Camera->BoostLightMin(), c.min);
        EXPECT_FLOAT_EQ(Camera->BoostLightMax(), c.max);
        EXPECT_FLOAT_EQ(Intensity(), c.min);
    }
}

TEST_F(CameraControllerTest, TheLightTargetFollowsTheShareOfHitPointsLeftOnTheMainGradient) {
    UseTheme(GreyTheme());
    Build(false);
    struct Case {
        const char* name;
        double total;
        std::vector<double> sites;
        float grey;
    };
    // Worked shares: 5 / 10 gives 0.5, no sites out of 10 gives 0, and 5 / 4 would give 1.25 but
    // is held at 1.
    const std::vector<Case> cases = {
        {"fresh level", 10.0, {5.0, 5.0}, 1.0f},
        {"half destroyed", 10.0, {5.0}, 0.5f},
        {"cleared", 10.0, {}, 0.0f},
        {"0 / 0 counts as full", 0.0, {}, 1.0f},
        {"more than the total is clamped", 4.0, {5.0}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No frame runs before the target is read: the target follows the event directly, while
        // the light's own colour only drifts towards it.
        SetLevel(c.total, c.sites);
        EXPECT_NEAR(Camera->LightTargetColor().r, c.grey, 1e-5f);
        EXPECT_NEAR(Camera->LightTargetColor().b, c.grey, 1e-5f);
    }
}

TEST_F(CameraControllerTest, TheLightDriftsAThousandthOfTheWayPerFrameAndAThemeWithoutGradientKeepsItsTarget) {
    UseTheme(GreyTheme());
    // The level is full before the camera exists, so the first target is white.
    SetLevel(10.0, {10.0});
    Build(false);
    // The first frame jumps to the target.
    EXPECT_FLOAT_EQ(Camera->Light().Color.r, 1.0f);

    // Now the target is black while the light is still white: one frame takes it from 1 to 0.999.
    SetLevel(10.0, {});
    const float start = Camera->Light().Color.r;
    RunFrames(1);
    EXPECT_NEAR(Camera->Light().Color.r, start - 0.001f * start, 1e-6f);
    // With the frame above this makes 601 steps, and 0.999 to the power of 601 is about 0.55.
    RunFrames(600);
    // Ten seconds at 60 frames a second cover less than half the way.
    EXPECT_GT(Camera->Light().Color.r, 0.5f);

    // A theme with no gradient entry: the light goes on towards the last target instead of failing.
    UseTheme(LevelTheme{});
    // A full level would give white on the grey theme; a target that stays at 0 shows that the
    // last one was kept.
    SetLevel(10.0, {10.0});
    EXPECT_FLOAT_EQ(Camera->LightTargetColor().r, 0.0f);
}

TEST_F(CameraControllerTest, TheBatterySaverReadsItsSettingAndAnnouncesEverySwitch) {
    Game::Settings::SettingsController::Set(Game::Settings::SettingsKey::BatterySaver, true);
    Build(false);
    ASSERT_NE(Game::BatterySaverController::Instance, nullptr);
    EXPECT_TRUE(Game::BatterySaverController::IsSaving());

    std::vector<bool> raised;
    // Added after the build, so only the three calls below are recorded. The handler holds a
    // reference to a local vector and has to be removed before the test returns.
    EventBus::OnBatterySaverChanged.Add(this, [&](bool on) { raised.push_back(on); });
    // Toggle takes the wanted state and does not flip it. The saver is on already, yet this call
    // is announced too, as is the second switch to off.
    Game::BatterySaverController::Instance->Toggle(true);
    Game::BatterySaverController::Instance->Toggle(false);
    Game::BatterySaverController::Instance->Toggle(false);
    EventBus::OnBatterySaverChanged.Remove(this);
    EXPECT_EQ(raised, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(Game::BatterySaverController::IsSaving());
}

TEST_F(CameraControllerTest, TheFieldTextureIsAScreenWideSquareShownOnTheFieldImageOrElseInTheFieldSquare) {
    Build(false);
    // Narrower than high, so a texture side of 540 can only have come from the width.
    Platform::NullRenderer screen(540, 960);

    // No main screen yet: the screen shows the texture in its own field square.
    Platform::RenderPasses::RunAll(screen);
    const Platform::RenderTargetId texture = Camera->RenderTexture();
    ASSERT_NE(texture, 0U);
    EXPECT_EQ(Camera->TextureSize(), 540);
    EXPECT_EQ(Platform::RenderPasses::FieldPicture(), texture);
    // Selecting the texture as target makes the output size report the texture's own size; the
    // main output is selected again before the next passes run.
    ASSERT_TRUE(screen.SetTarget(texture));
    EXPECT_EQ(screen.OutputWidth(), 540);
    EXPECT_EQ(screen.OutputHeight(), 540);
    screen.SetTarget(Platform::Renderer::MainOutput);

    // The main screen's field image appears: it takes the picture over, and the texture is not made again.
    Platform::GameObject& holder = Loop.GetScene().CreateObject("FieldImage");
    auto& image = holder.AddComponent<Platform::Ui::RawImage>();
    // A dim, half transparent tint to start with, so that the check for opaque white proves that
    // the tint is reset when the picture is handed over.
    image.color = {0.2f, 0.2f, 0.2f, 0.5f};
    UI::UIController::SceneRefs refs;
    refs.fieldImage = &image;
    Env.Ui.SetSceneRefs(refs);
    Platform::RenderPasses::RunAll(screen);
    EXPECT_EQ(image.target, texture);
    EXPECT_EQ(image.color, (Platform::ColorF{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Platform::RenderPasses::FieldPicture(), 0U);
    EXPECT_EQ(Camera->RenderTexture(), texture);

    // Gone with the camera: no pass left, the widget shows nothing.
    Loop.GetScene().Find("FieldView")->Destroy();
    // The view goes while the local renderer that made its texture still exists; the fixture
    // itself is torn down only after that renderer is gone.
    RunFrames(1);
    EXPECT_EQ(Platform::RenderPasses::Count(), 0U);
    EXPECT_EQ(image.target, 0U);
    EXPECT_FALSE(screen.SetTarget(texture));
}

} // namespace
} // namespace RenderTests
