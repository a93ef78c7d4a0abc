#include "Platform/Render/CanvasTransform.h"

#include <gtest/gtest.h>

namespace {

using Platform::CanvasTransform;

struct FitCase {
    float outputWidth;
    float outputHeight;
    float scale;
    float offsetX;
    float offsetY;
};

TEST(CanvasTransformTest, LetterboxFitsThePortraitCanvasAndCentresIt) {
    const FitCase cases[] = {
        {1080, 1920, 1.0f, 0.0f, 0.0f},                 // exact
        {540, 960, 0.5f, 0.0f, 0.0f},                   // the default window
        {1000, 1000, 1000.0f / 1920.0f, 218.75f, 0.0f}, // too wide: bars left and right
        {1080, 3840, 1.0f, 0.0f, 960.0f},               // too tall: bars above and below
        {0, 960, 0.0f, 0.0f, 0.0f},                     // a window minimised to nothing
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outputWidth << " x " << c.outputHeight);
        const CanvasTransform t = CanvasTransform::Letterbox(c.outputWidth, c.outputHeight, 1080, 1920);
        EXPECT_FLOAT_EQ(t.scale, c.scale);
        EXPECT_FLOAT_EQ(t.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(t.offsetY, c.offsetY);
    }
}

TEST(CanvasTransformTest, ToCanvasUndoesToOutputAndSurvivesAnEmptyOutput) {
    const CanvasTransform t = CanvasTransform::Letterbox(1000, 1000, 1080, 1920);
    const Platform::RenderPoint back = t.ToCanvas(t.ToOutput({540.0f, 800.0f}));
    EXPECT_NEAR(back.x, 540.0f, 1e-3f);
    EXPECT_NEAR(back.y, 800.0f, 1e-3f);
    // The left bar of a square window lies left of the canvas.
    EXPECT_LT(t.ToCanvas({100.0f, 500.0f}).x, 0.0f);

    const CanvasTransform empty = CanvasTransform::Letterbox(0, 0, 1080, 1920);
    const Platform::RenderPoint origin = empty.ToCanvas({10.0f, 10.0f});
    EXPECT_EQ(origin.x, 0.0f);
    EXPECT_EQ(origin.y, 0.0f);
}

} // namespace
