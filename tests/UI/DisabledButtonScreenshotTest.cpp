#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/MainScreenPictureFixture.h"
#include "UI/ScreenPicture.h"
#include "UI/UiBuild.h"

#include <cstdint>

namespace {

Platform::Ui::UiRect BoundsOf(const Platform::GameObject& object) {
    return object.GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
}

// The mean of the three channels over a rectangle, probed every fourth unit.
double MeanBrightness(const ScreenPicture& picture, const Platform::Ui::UiRect& area) {
    double sum = 0.0;
    int n = 0;
    for (float x = area.x + 2.0f; x < area.x + area.width; x += 4.0f) {
        for (float y = area.y + 2.0f; y < area.y + area.height; y += 4.0f) {
            const uint8_t* p = picture.At({x, y});
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

class DisabledButtonScreenshotTest : public MainScreenPictureFixture {};

// Three buttons of the shared builder side by side: a live one, one that cannot be used, and one under a group
// that takes taps away. The two that do nothing look dimmer, their labels too; the live one shows at full colour.
// Switched back on, a button looks live again.
TEST_F(DisabledButtonScreenshotTest, AButtonThatCannotBeUsedLooksDimmedLabelAndAll) {
    Run(0.1);
    Platform::GameObject& top = canvas->GetGameObject();
    const Platform::ColorF green{0.35f, 0.7f, 0.35f, 1.0f};
    Platform::GameObject& backdrop =
        UI::UiBuild::Rect(top, "Backdrop", {1080.0f, 900.0f}, {0.0f, 0.0f}).GetGameObject();
    UI::UiBuild::AddImage(backdrop, {0.14f, 0.15f, 0.22f, 1.0f});
    Platform::Ui::Button& live =
        UI::UiBuild::AddTextButton(backdrop, "Live", {300.0f, 120.0f}, {0.0f, 250.0f}, "FIND 9 MORE", green);
    Platform::Ui::Button& off =
        UI::UiBuild::AddTextButton(backdrop, "Off", {300.0f, 120.0f}, {0.0f, 0.0f}, "FIND 9 MORE", green);
    off.SetInteractable(false);
    Platform::GameObject& group =
        UI::UiBuild::Rect(backdrop, "Group", {400.0f, 200.0f}, {0.0f, -250.0f}).GetGameObject();
    group.AddComponent<Platform::Ui::CanvasGroup>().interactable = false;
    Platform::Ui::Button& grouped =
        UI::UiBuild::AddTextButton(group, "Grouped", {300.0f, 120.0f}, {0.0f, 0.0f}, "FIND 9 MORE", green);
    Run(0.1);

    const ScreenPicture picture = ScreenPicture::Of(*canvas, {10, 10, 10, 255});
    ASSERT_FALSE(picture.Empty());
    picture.Save("disabled-button.png");
    const auto label = [](const Platform::Ui::Button& button) {
        return BoundsOf(*button.GetGameObject().Find("Text"));
    };
    const double liveFace = MeanBrightness(picture, BoundsOf(live.GetGameObject()));
    const int liveLetters = picture.BrightPixelsIn(label(live), 600);
    ASSERT_GT(liveLetters, 30) << "the live label draws white letters";
    for (const Platform::Ui::Button* dimmed : {&off, &grouped}) {
        SCOPED_TRACE(dimmed->GetGameObject().Name());
        EXPECT_LT(MeanBrightness(picture, BoundsOf(dimmed->GetGameObject())), liveFace * 0.7) << "the face is darker";
        EXPECT_EQ(picture.BrightPixelsIn(label(*dimmed), 600), 0) << "no letter shines as on the live button";
    }

    off.SetInteractable(true);
    Run(0.1);
    const ScreenPicture again = ScreenPicture::Of(*canvas, {10, 10, 10, 255});
    ASSERT_FALSE(again.Empty());
    EXPECT_NEAR(MeanBrightness(again, BoundsOf(off.GetGameObject())), liveFace, 1.0);
    EXPECT_NEAR(again.BrightPixelsIn(label(off), 600), liveLetters, liveLetters / 10);
}

} // namespace
