/*
 * Renders the main screen into a picture and samples single pixels to prove that the bottom menu
 * and the progress popup are really drawn. The fixture builds the screen and sets the canvas to
 * the picture's size, so layout rectangles can be used directly as picture positions. Each test
 * changes the screen, runs a frame so the change is laid out, takes the picture and then checks
 * colours near the corners and edges of named objects, away from their text.
 */
#include "Fakes/GameTestEnvironment.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Toggle.h"
#include "UI/Main/BottomPanelView.h"
#include "UI/MainScreen.h"
#include "UI/Progress/ProgressPopup.h"
#include "UI/ScreenPicture.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Compares red, green and blue, each within 6 of 255.
void ExpectColour(const uint8_t* pixel, int r, int g, int b) {
    EXPECT_NEAR(pixel[0], r, 6);
    EXPECT_NEAR(pixel[1], g, 6);
    EXPECT_NEAR(pixel[2], b, 6);
}

class BottomMenuScreenshotTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Game::Format::Initialize();
        ui = &root.BuildMainScreen(GetScene());
        canvas = UI::MainScreen::CanvasOf(*ui);
        canvas->SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
        Frame();
        Frame();
    }
    // The popup is closed through its static call, also after a test that never opened one, and
    // gets a frame to go before the scene is torn down.
    void TearDown() override {
        UI::Progress::ProgressPopup::HideProgressPopup();
        Frame();
        UiFixture::TearDown();
    }
    // The picture is saved before anything is checked, so it can be looked at when a check fails.
    ScreenPicture Shoot(const std::string& file) {
        ScreenPicture picture = ScreenPicture::Of(*canvas);
        picture.Save(file);
        return picture;
    }
    // Paths start below the canvas object. A missing object fails the test but yields an empty
    // rectangle instead of a null access, so the remaining checks still run.
    Platform::Ui::UiRect Bounds(const std::string& path) const {
        Platform::GameObject* object = canvas->GetGameObject().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr ? object->GetComponent<Platform::Ui::RectTransform>()->WorldBounds()
                                 : Platform::Ui::UiRect{};
    }

    Fakes::GameTestEnvironment env;
    UI::UIController* ui = nullptr;
    Platform::Ui::Canvas* canvas = nullptr;
};

TEST_F(BottomMenuScreenshotTest, TheVaultTabShowsItsTilesUnderTheSelectedVaultButton) {
    UI::Main::BottomPanelView::Instance->TabToggle(UI::Main::BottomPanelView::VaultIndex)->SetIsOn(true);
    Frame();
    const ScreenPicture picture = Shoot("bottom-menu-vault.png");
    ASSERT_FALSE(picture.Empty());

    // The vault button in its selected colour (a corner, clear of its label), the sparks button in the plain one.
    const Platform::Ui::UiRect vault = Bounds("BottomMenu/TabButtons/Vault");
    ExpectColour(picture.At({vault.x + 8.0f, vault.y + 8.0f}), 77, 102, 179);
    const Platform::Ui::UiRect sparks = Bounds("BottomMenu/TabButtons/Sparks");
    ExpectColour(picture.At({sparks.x + 8.0f, sparks.y + 8.0f}), 41, 46, 66);
    // The first tile's panel, its title drawn, and its restart button in the tile's accent.
    const Platform::Ui::UiRect tile = Bounds("BottomMenu/Tabs/Vault/TabVault/Content/Restart");
    // Y grows upwards, so this is the tile's top left corner, while the button corners above are
    // bottom left ones.
    ExpectColour(picture.At({tile.x + 6.0f, tile.YMax() - 6.0f}), 33, 36, 51);
    EXPECT_GT(picture.BrightPixelsIn(Bounds("BottomMenu/Tabs/Vault/TabVault/Content/Restart/Title")), 40);
    const Platform::Ui::UiRect button = Bounds("BottomMenu/Tabs/Vault/TabVault/Content/Restart/Button");
    ExpectColour(picture.At({button.x + 6.0f, button.y + 6.0f}), 179, 128, 54);
}

TEST_F(BottomMenuScreenshotTest, TheProgressPopupDrawsItsPanelOverTheDimmedScreen) {
    // Inverts sparks = (damage / 1e6) ^ 0.21 for 12.5. Aiming half way between 12 and 13 keeps
    // rounding in the power from tipping the whole number.
    env.State().TotalDamageDealt = 1e6 * std::pow(12.5, 1.0 / 0.21);
    // Taken before the popup opens, as the undimmed reference for the backdrop check below.
    const ScreenPicture before = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(before.Empty());
    ASSERT_NE(UI::Progress::ProgressPopup::ShowSoulballsPopup(*ui), nullptr);
    Frame();
    const ScreenPicture picture = Shoot("progress-popup.png");
    ASSERT_FALSE(picture.Empty());

    const Platform::Ui::UiRect panel = Bounds("Popups/ProgressPopup/Panel");
    ExpectColour(picture.At({panel.x + 10.0f, panel.Center().y}), 28, 31, 46);
    // Outside the panel the screen shows through the backdrop at about a third of its brightness.
    for (const Platform::Vec2 at : {Platform::Vec2{20.0f, 300.0f}, Platform::Vec2{20.0f, 1000.0f}}) {
        // Each channel is compared with its own earlier value: a plain 200 must come out near 70.
        const uint8_t* plain = before.At(at);
        const uint8_t* dimmed = picture.At(at);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(dimmed[channel], plain[channel] * 0.35, 4.0) << at.y;
        }
    }
    EXPECT_GT(picture.BrightPixelsIn(Bounds("Popups/ProgressPopup/Panel/Title")), 40);
    // With 12 soul sparks the ascend button is enabled, in its own colour.
    const Platform::Ui::UiRect ascend = Bounds("Popups/ProgressPopup/Panel/Pages/Restart/ResetTab/AscendButton");
    ExpectColour(picture.At({ascend.x + 6.0f, ascend.y + 6.0f}), 230, 128, 38);
    EXPECT_GT(picture.BrightPixelsIn(ascend), 60);
}

} // namespace
