#include "Library/ListExtension.h"
#include "Platform/Random/SeededRandom.h"
#include "Platform/Render/Png.h"
#include "Platform/Ui/SdlUiPainter.h"
#include "Platform/Ui/UiRenderPass.h"
#include "UI/Colored/ColoredElementsController.h"
#include "UI/ResetCeremony/ResetAnimLinearMovement.h"
#include "UI/ResetCeremony/ResetCeremonyFixture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Width = 540;
constexpr int Height = 960;
constexpr float Scale = static_cast<float>(Width) / 1080.0f;

struct Picture {
    std::vector<uint8_t> rgba;

    const uint8_t* AtWorld(Platform::Vec2 world) const {
        const int x = static_cast<int>(world.x * Scale);
        const int y = static_cast<int>((1920.0f - world.y) * Scale);
        return &rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
    }
    // Pixels of a world rectangle far from the colour (more than `by` in the sum of the channels).
    int PixelsAwayFrom(const Platform::Ui::UiRect& world, Platform::Color color, int by) const {
        int count = 0;
        for (int y = static_cast<int>((1920.0f - world.YMax()) * Scale); y < (1920.0f - world.y) * Scale; ++y) {
            for (int x = static_cast<int>(world.x * Scale); x < world.XMax() * Scale; ++x) {
                const uint8_t* p = &rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
                const int distance = std::abs(p[0] - color.r) + std::abs(p[1] - color.g) + std::abs(p[2] - color.b);
                count += distance > by ? 1 : 0;
            }
        }
        return count;
    }
};

class ResetCeremonyScreenshotTest : public ResetCeremonyFixture {};

TEST_F(ResetCeremonyScreenshotTest, MidwayTheFlavourLineShowsTheCallToTapIsHiddenAndArrowsCross) {
    canvas->SetScreenSize(Width, Height);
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
    view->Show(1, run, lifetime, random);
    const auto* arrows = dynamic_cast<const UI::ResetCeremony::ResetAnimLinearMovement*>(view->CurrentAnimation());
    ASSERT_NE(arrows, nullptr);
    Run(3.0);

    std::string error;
    auto painter = Platform::Ui::SdlUiPainter::Offscreen(Width, Height, &error);
    ASSERT_NE(painter, nullptr) << error;
    painter->Clear({200, 60, 60, 255});
    Platform::Ui::UiRenderPass pass;
    pass.Draw(*canvas, *painter);
    const Picture picture{painter->ReadPixels()};
    ASSERT_EQ(picture.rgba.size(), static_cast<std::size_t>(Width) * Height * 4);
    const std::filesystem::path folder = std::filesystem::path(VELMORA_TEST_OUTPUT_DIR) / "screens";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Platform::WritePng(folder / "reset-ceremony.png", Width, Height, picture.rgba, &error)) << error;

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
        const uint8_t* p = picture.AtWorld(centre);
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
        const uint8_t* p = picture.AtWorld(corner);
        EXPECT_NEAR(p[0], background.r, 3);
        EXPECT_NEAR(p[1], background.g, 3);
        EXPECT_NEAR(p[2], background.b, 3);
    }
}

} // namespace
