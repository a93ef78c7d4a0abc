#include "Fakes/GameTestEnvironment.h"
#include "Game/BoostController.h"
#include "Game/CameraController.h"
#include "Game/FieldController.h"
#include "Game/Obstacle.h"
#include "Game/UpgradeController.h"
#include "Platform/App/AppHost.h"
#include "Platform/Render/ColorConversion.h"
#include "Platform/Render/Png.h"
#include "Platform/Render/RenderPasses.h"
#include "Platform/Render/Renderer.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RawImage.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace RenderTests {
namespace {

using Platform::Color;

Platform::Ui::RectTransform& Box(Platform::GameObject& parent, const char* name, float x, float y, float w, float h) {
    auto& rect = Platform::Ui::UiObjects::CreateRect(parent, name);
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    rect.anchoredPosition = {x, y};
    rect.sizeDelta = {w, h};
    return rect;
}

// The window's frame end to end on a headless app drawing offscreen: the field camera renders into its texture,
// the backdrop is painted, then the UI tree with the field image showing the texture and a panel over part of it.
TEST(ScreenCompositionTest, TheAppFrameShowsTheFieldTextureOnTheFieldImageUnderTheUi) {
    Fakes::GameTestEnvironment env;
    Platform::Tweens::Reset();
    Platform::RenderPasses::Reset();
    const std::filesystem::path folder = TestOutput::Folder() / "ScreenComposition";
    std::filesystem::remove_all(folder);
    Platform::AppHostOptions options;
    options.mode = Platform::AppHostOptions::Mode::Headless;
    options.renderOffscreen = true;
    options.dataFolder = folder;
    std::string error;
    auto host = Platform::AppHost::Create(options, &error);
    ASSERT_NE(host, nullptr) << error;
    Game::UpgradeController upgrades;
    Game::BoostController boosts;
    env.Install(Game::UpgradeController::Instance, &upgrades);
    env.Install(Game::BoostController::Instance, &boosts);

    Platform::Scene& scene = host->Loop().GetScene();
    Game::FieldController& field = env.BuildField(scene);
    env.Root.BuildFieldView(scene);
    Platform::Ui::Canvas& canvas = Platform::Ui::UiObjects::CreateCanvas(scene);
    // The field image where the backdrop's field square is (canvas y grows down: 300..1300 from the top).
    auto& fieldImage = Box(canvas.GetGameObject(), "FieldImage", 40, 620, 1000, 1000)
                           .GetGameObject()
                           .AddComponent<Platform::Ui::RawImage>();
    auto& panel =
        Box(canvas.GetGameObject(), "Panel", 40, 620, 300, 200).GetGameObject().AddComponent<Platform::Ui::Image>();
    panel.color = {0.9f, 0.1f, 0.6f, 1.0f};
    UI::UIController::SceneRefs refs;
    refs.fieldImage = &fieldImage;
    env.Ui.SetSceneRefs(refs);
    host->SetUiCanvas(&canvas);

    field.StartLevel(1, nullptr, 0.0, false, false);
    host->RunFor(0.3);
    const std::vector<uint8_t> pixels = host->GetRenderer().ReadPixels();
    ASSERT_EQ(pixels.size(), 540U * 960U * 4U);
    EXPECT_TRUE(Platform::WritePng(folder / "frame.png", 540, 960, pixels, &error)) << error;
    const auto at = [&](float canvasX, float canvasY) {
        const std::size_t i =
            (static_cast<std::size_t>(canvasY * 0.5f) * 540 + static_cast<std::size_t>(canvasX * 0.5f)) * 4;
        return Color{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    EXPECT_EQ(fieldImage.target, Game::CameraController::Instance->RenderTexture());

    // The panel is drawn over the field.
    EXPECT_EQ(at(150, 1200), Platform::ToColor(panel.color));
    // An obstacle of the field shows through the image where no widget covers it: its site, mapped from the
    // field's view square (half size 2.9) onto the image.
    const Game::Obstacle& obstacle = *field.Obstacles().front();
    const float half = Game::CameraController::ViewHalfSize;
    const float x = 40.0f + (obstacle.SitePosition().x + half) / (2.0f * half) * 1000.0f;
    const float y = 300.0f + (half - obstacle.SitePosition().y) / (2.0f * half) * 1000.0f;
    const Color seen = at(x, y);
    const Color material = Platform::ToColor(obstacle.MaterialColor());
    if (!(x < 340.0f && y > 1100.0f)) {
        EXPECT_LE(std::abs(seen.r - material.r) + std::abs(seen.g - material.g) + std::abs(seen.b - material.b), 150)
            << "obstacle at " << x << ", " << y;
    }
    // Outside the field square the backdrop's background stays.
    EXPECT_EQ(at(540, 1700), (Color{16, 18, 24, 255}));

    host.reset();
    Platform::RenderPasses::Reset();
    Platform::Tweens::Reset();
    Platform::Preferences::ResetForTests();
}

} // namespace
} // namespace RenderTests
