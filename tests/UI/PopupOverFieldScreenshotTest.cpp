#include "Game/FieldController.h"
#include "Game/GameState.h"
#include "Harness/GameHarness.h"
#include "Platform/App/AppHost.h"
#include "Platform/Render/SdlRenderer.h"
#include "UI/ScreenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int Width = 540;
constexpr int Height = 960;

// The late game's crowded field under the options popup and its dimmer, drawn by the software renderer as the
// window shows it: the painter blending the UI's plain shapes and fills into the screen itself, and SDL drawing
// everything, look the same but for a few pixels, and the dimmer darkens the field alike both ways.
TEST(PopupOverFieldScreenshotTest, PopupAndDimmerBlendedByThePainterLookAsSdlDrawsThem) {
    Harness::GameHarness game("PopupOverField", false);
    game.UseMainScreen = true;
    game.RenderOffscreen = true;
    game.Boot();
    game.State().CurrentBalls = {20, 15, 10, 8, 5, 2};
    game.State().CurrentLevel = 1931;
    Game::FieldController::Instance->StartLevel(1931, nullptr, 0.0, true, false);
    game.Advance(3.0);
    auto* screen = dynamic_cast<Platform::SdlRenderer*>(&game.Host().GetRenderer());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->BlendsItself());
    const auto draw = [&](bool itself) {
        screen->SetBlendsItself(itself);
        game.Host().DrawFrame();
        std::vector<uint8_t> pixels = screen->ReadPixels();
        screen->SetBlendsItself(true);
        return pixels;
    };
    const std::vector<uint8_t> open = draw(true);
    game.Tap("MainScreen/MoreButton");
    game.Advance(1.0);
    const std::vector<uint8_t> own = draw(true);
    const std::vector<uint8_t> sdl = draw(false);
    ScreenPicture::SavePng("popup-over-field-blended-by-the-painter.png", Width, Height, own);
    ScreenPicture::SavePng("popup-over-field-drawn-by-sdl.png", Width, Height, sdl);
    ASSERT_EQ(own.size(), static_cast<std::size_t>(Width * Height * 4));
    ASSERT_EQ(own.size(), sdl.size());

    const ScreenPicture::Difference d = ScreenPicture::Compare(own, sdl, 4);
    // Only the field's light may land a pixel apart where SDL rounds a corner the other way.
    EXPECT_LE(d.largest, 60);
    EXPECT_LT(static_cast<double>(d.apart) / static_cast<double>(Width * Height), 0.002) << d.apart << " pixels apart";
    // The popup really changed the screen, so the comparison is of the popup drawn both ways.
    EXPECT_GT(ScreenPicture::Compare(open, own, 4).apart, static_cast<std::size_t>(Width * Height / 4));
    // Probes across the screen: each within a few levels both ways.
    for (int y = 12; y < Height; y += 47) {
        for (int x = 9; x < Width; x += 53) {
            const std::size_t i = (static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)) * 4;
            for (std::size_t c = 0; c < 3; ++c) {
                EXPECT_NEAR(own[i + c], sdl[i + c], 6) << x << "," << y;
            }
        }
    }
}

} // namespace
