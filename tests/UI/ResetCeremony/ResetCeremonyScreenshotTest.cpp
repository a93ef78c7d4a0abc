#include "Library/ListExtension.h"
#include "Platform/Random/SeededRandom.h"
#include "Platform/Random/SharedRandom.h"
#include "UI/Colored/ColoredElementsController.h"
#include "UI/ResetCeremony/ResetAnimLinearMovement.h"
#include "UI/ResetCeremony/ResetCeremonyFixture.h"
#include "UI/ScreenPicture.h"

#include <cstdint>
#include <vector>

namespace {

class ResetCeremonyScreenshotTest : public ResetCeremonyFixture {};

TEST_F(ResetCeremonyScreenshotTest, MidwayTheFlavourLineShowsTheCallToTapIsHiddenAndArrowsCross) {
    canvas->SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
    // The arrows, the first of the animations, through the generator the view draws with.
    uint32_t seed = 0;
    for (;; ++seed) {
        Platform::SeededRandom probe(seed);
        if (Library::ListExtension::RandomElement(std::vector<int>{0, 1, 2}, probe) == 0) {
            break;
        }
    }
    UI::ResetCeremony::ResetCeremonyView* view = UI::ResetCeremony::ResetCeremonyView::Create(*ui);
    ASSERT_NE(view, nullptr);
    Platform::SeededRandom random(seed);
    // The arrows' sizes, heights and start delays come from the shared generator: fixed, so the picture is too.
    Platform::SharedRandom::InitState(7);
    view->Show(1, run, lifetime, random);
    const auto* arrows = dynamic_cast<const UI::ResetCeremony::ResetAnimLinearMovement*>(view->CurrentAnimation());
    ASSERT_NE(arrows, nullptr);
    Run(3.0);

    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("reset-ceremony.png");

    const Platform::Color background =
        Platform::Ui::Graphic::Quantize(UI::Colored::ColoredElementsController::Instance->CurrentTheme().Background());
    // Text against the backdrop differs far more than the faint arrows do.
    constexpr int TextContrast = 120;
    const Platform::Ui::UiRect mainText = view->MainText()->Rect()->WorldBounds();
    const Platform::Ui::UiRect ctaText = view->CtaText()->Rect()->WorldBounds();
    EXPECT_GT(picture.PixelsAwayFrom(mainText, background, TextContrast), 200) << "the flavour line is drawn";
    EXPECT_EQ(picture.PixelsAwayFrom(ctaText, background, TextContrast), 0) << "the call to tap is still hidden";

    // The arrows that are on the screen and clear of the texts are lighter than the backdrop.
    int probed = 0;
    for (const auto& arrow : arrows->Arrows()) {
        const Platform::Vec2 centre = arrow.Get()->GetComponent<Platform::Ui::RectTransform>()->WorldPosition();
        const bool onScreen = centre.x > 20.0f && centre.x < 1060.0f && centre.y > 20.0f && centre.y < 1900.0f;
        const Platform::Ui::UiRect stat = view->RandomStatText()->Rect()->WorldBounds();
        const bool clear = !mainText.Contains(centre) && !ctaText.Contains(centre) && !stat.Contains(centre);
        if (!onScreen || !clear) {
            continue;
        }
        const uint8_t* p = picture.At(centre);
        EXPECT_GT(p[0] + p[1] + p[2], background.r + background.g + background.b + 15) << "arrow at " << centre.x;
        ++probed;
    }
    EXPECT_GT(probed, 0) << "some arrows are crossing by now";

    // A corner no arrow covers shows the plain backdrop.
    const Platform::Vec2 corner{8.0f, 8.0f};
    bool covered = false;
    for (const auto& arrow : arrows->Arrows()) {
        covered = covered || arrow.Get()->GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Contains(corner);
    }
    if (!covered) {
        const uint8_t* p = picture.At(corner);
        EXPECT_NEAR(p[0], background.r, 3);
        EXPECT_NEAR(p[1], background.g, 3);
        EXPECT_NEAR(p[2], background.b, 3);
    }
}

} // namespace
