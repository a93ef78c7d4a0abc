#include "Platform/Render/Png.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/SdlUiPainter.h"
#include "Platform/Ui/UiRenderPass.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/MainScreen.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Width = 540;
constexpr int Height = 960;

struct Picture {
    std::vector<uint8_t> rgba;

    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * Width + x) * 4]; }
    // Pixels of a canvas-world rectangle (y up, 1080 x 1920) that are much brighter than the panel behind them.
    int BrightPixelsIn(const Platform::Ui::UiRect& world) const {
        const float scale = static_cast<float>(Width) / 1080.0f;
        int bright = 0;
        for (int y = static_cast<int>((1920.0f - world.YMax()) * scale); y < (1920.0f - world.y) * scale; ++y) {
            for (int x = static_cast<int>(world.x * scale); x < world.XMax() * scale; ++x) {
                const uint8_t* p = At(x, y);
                bright += (p[0] + p[1] + p[2]) > 450 ? 1 : 0;
            }
        }
        return bright;
    }
};

class GenericPopupScreenshotTest : public UiFixture {};

TEST_F(GenericPopupScreenshotTest, APopupDrawsItsPanelTitleAndButtonsOverTheDimmedScreen) {
    UI::UIController& ui = UI::MainScreen::Build(GetScene());
    Platform::Ui::Canvas* canvas = UI::MainScreen::CanvasOf(ui);
    canvas->SetScreenSize(Width, Height);
    ui.GenericPopup()
        .SetupExplicitly("Welcome Back")
        .AddTextExplicitly("Your sparks kept bouncing while you were away.")
        .AddButtonExplicitly("Collect", nullptr)
        .Show();
    Frame();

    std::string error;
    auto painter = Platform::Ui::SdlUiPainter::Offscreen(Width, Height, &error);
    ASSERT_NE(painter, nullptr) << error;
    painter->Clear({200, 60, 60, 255});
    Platform::Ui::UiRenderPass pass;
    pass.Draw(*canvas, *painter);
    Picture picture{painter->ReadPixels()};
    ASSERT_EQ(picture.rgba.size(), static_cast<std::size_t>(Width) * Height * 4);

    const std::filesystem::path folder = std::filesystem::path(VELMORA_TEST_OUTPUT_DIR) / "screens";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Platform::WritePng(folder / "generic-popup.png", Width, Height, picture.rgba, &error)) << error;

    UI::GenericPopupV2::GenericPopupView* view = ui.GenericPopupView();
    const Platform::Ui::UiRect panel = view->Panel()->WorldBounds();
    // The panel's own colour at its middle, the backdrop's dimmed red outside it.
    const uint8_t* inside =
        picture.At(static_cast<int>(panel.Center().x / 2), static_cast<int>((1920.0f - panel.Center().y) / 2));
    EXPECT_NEAR(inside[0], 31, 6);
    EXPECT_NEAR(inside[1], 36, 6);
    EXPECT_NEAR(inside[2], 56, 6);
    const uint8_t* outside = picture.At(10, 10);
    EXPECT_NEAR(outside[0], 80, 6);
    EXPECT_NEAR(outside[1], 24, 6);
    EXPECT_LT(outside[2], 30);

    // Glyphs of the title lie in the title's rectangle; the space between title and text is empty panel.
    const Platform::Ui::UiRect title = view->TitleText()->Rect()->WorldBounds();
    EXPECT_GT(picture.BrightPixelsIn(title), 200) << "the title's text is drawn";
    const Platform::Ui::UiRect gap{title.x, title.y - 30.0f, title.width, 24.0f};
    EXPECT_EQ(picture.BrightPixelsIn(gap), 0);
}

} // namespace
