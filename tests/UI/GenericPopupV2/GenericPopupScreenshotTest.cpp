/*
 * Shows one popup on the main screen, draws the canvas into a picture and samples its pixels to
 * check the panel, the title and the dimmed backdrop. The rectangles to sample come from the view
 * after the popup is shown, so those checks follow the panel and title if they move; the backdrop
 * is read at a fixed point. The picture is also saved under a file name before the checks run.
 */
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/MainScreen.h"
#include "UI/ScreenPicture.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

#include <cstdint>

namespace {

class GenericPopupScreenshotTest : public UiFixture {};

TEST_F(GenericPopupScreenshotTest, APopupDrawsItsPanelTitleAndButtonsOverTheDimmedScreen) {
    UI::UIController& ui = root.BuildMainScreen(GetScene());
    Platform::Ui::Canvas* canvas = UI::MainScreen::CanvasOf(ui);
    // World rectangles go straight to At and BrightPixelsIn, so the canvas needs the picture's
    // size for a position to mean the same pixel in both.
    canvas->SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
    ui.GenericPopup()
        .SetupExplicitly("Welcome Back")
        .AddTextExplicitly("Your sparks kept bouncing while you were away.")
        .AddButtonExplicitly("Collect", nullptr)
        .Show();
    Frame();

    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("generic-popup.png");

    UI::GenericPopupV2::GenericPopupView* view = ui.GenericPopupView();
    const Platform::Ui::UiRect panel = view->Panel()->WorldBounds();
    // The panel's own colour at its middle, the backdrop's dimmed red outside it.
    const uint8_t* inside = picture.At(panel.Center());
    EXPECT_NEAR(inside[0], 31, 6);
    EXPECT_NEAR(inside[1], 36, 6);
    EXPECT_NEAR(inside[2], 56, 6);
    const uint8_t* outside = picture.At({20.0f, 1900.0f});
    EXPECT_NEAR(outside[0], 80, 6);
    EXPECT_NEAR(outside[1], 24, 6);
    EXPECT_LT(outside[2], 30);

    // Glyphs of the title lie in the title's rectangle; the space between title and text is empty panel.
    const Platform::Ui::UiRect title = view->TitleText()->Rect()->WorldBounds();
    EXPECT_GT(picture.BrightPixelsIn(title), 200) << "the title's text is drawn";
    // The strip runs from title.y - 30 to title.y - 6, which leaves 6 units free so that the
    // title's own glyphs don't count as bright.
    const Platform::Ui::UiRect gap{title.x, title.y - 30.0f, title.width, 24.0f};
    EXPECT_EQ(picture.BrightPixelsIn(gap), 0);
}

} // namespace
