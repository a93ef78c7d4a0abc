/*
 * Checks where UI rectangles land in the world and how the canvas maps a window onto that world.
 * The rectangle tests build boxes under the fixture's root, set layout fields and compare the
 * resulting world corners with figures worked out by hand. Corner indices run lower-left,
 * upper-left, upper-right, lower-right, and the comparisons depend on that order. The canvas test
 * changes the window size and converts window pixels, whose y grows downwards, back to world
 * points, whose y grows upwards.
 */
#include "UiTestSupport.h"

#include <cmath>

namespace {

using Platform::Vec2;
using Platform::Ui::RectTransform;
using Platform::Ui::UiObjects;

class RectTransformTest : public UiTest::UiFixture {};

// Compares the axes separately and without stopping the test, so one run reports both coordinates
// of a wrong corner. The tolerance of 0.01 absorbs float rounding from chained transforms.
void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

TEST_F(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheCorners) {
    // Parent: 400 x 200 with its lower-left corner at (100, 300).
    auto& parent = Box(Root(), "Parent", 100.0f, 300.0f, 400.0f, 200.0f);
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Vec2 lowerLeft, upperRight;
    };
    // The size is the span between the anchors plus sizeDelta, and the pivot is placed at
    // anchoredPosition from the matching point of that span. For "stretched with margins" the span
    // is 400 x 200, so the size is 380 x 160; centred on (300, 400) it reaches from (110, 320) to
    // (490, 480). Where both anchors coincide the span is zero and sizeDelta is the size itself.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 375}, {350, 425}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {50, 40}, {110, 440}, {160, 480}},
        {"pivot at the right", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {80, 20}, {220, 400}, {300, 420}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 320}, {490, 480}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 30}, {100, 460}, {500, 490}},
        {"anchors inside the parent", {0.25f, 0}, {0.75f, 0.5f}, {0, 0}, {5, 5}, {0, 0}, {205, 305}, {405, 405}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& rect = UiObjects::CreateRect(parent.GetGameObject(), c.name);
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.position;
        rect.sizeDelta = c.sizeDelta;
        const auto corners = rect.WorldCorners();
        ExpectNear(corners[0], c.lowerLeft, "lower-left");
        ExpectNear(corners[1], {c.lowerLeft.x, c.upperRight.y}, "upper-left");
        ExpectNear(corners[2], c.upperRight, "upper-right");
        ExpectNear(corners[3], {c.upperRight.x, c.lowerLeft.y}, "lower-right");
    }
}

TEST_F(RectTransformTest, ScaleAndRotationTurnAboutThePivot) {
    auto& parent = Box(Root(), "Parent", 500.0f, 500.0f, 200.0f, 200.0f);
    parent.localScale = {2.0f, 2.0f};
    auto& rect = UiObjects::CreateRect(parent.GetGameObject(), "Child");
    rect.sizeDelta = {40.0f, 20.0f}; // centred in the parent: its pivot lands at the parent's centre
    rect.localRotation = 90.0f;
    const auto corners = rect.WorldCorners();
    // The parent's centre in the world: its pivot (lower-left) at (500, 500) plus twice (100, 100).
    const Vec2 centre{700.0f, 700.0f};
    // Turned a quarter counter-clockwise and doubled: the lower-left corner (-20, -10) goes to (10, -20) * 2.
    ExpectNear(corners[0], centre + Vec2{20.0f, -40.0f}, "lower-left");
    ExpectNear(corners[2], centre + Vec2{-20.0f, 40.0f}, "upper-right");
    // Undoing the quarter turn and the doubling takes (15, 35) to (17.5, -7.5), within the half
    // size of 20 x 10. The next point, (35, 15), goes to (7.5, -17.5) and falls outside, although
    // a doubled box without the turn would hold it.
    EXPECT_TRUE(rect.ContainsWorldPoint(centre + Vec2{15.0f, 35.0f}));
    EXPECT_FALSE(rect.ContainsWorldPoint(centre + Vec2{35.0f, 15.0f})) << "inside the unturned box only";
    // World bounds come from the true corners, scale included.
    const auto bounds = rect.WorldBounds();
    EXPECT_NEAR(bounds.width, 40.0f, 0.01f);
    EXPECT_NEAR(bounds.height, 80.0f, 0.01f);
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPlacement) {
    auto& scaled = Box(Root(), "Scaled", 100.0f, 100.0f, 300.0f, 300.0f);
    scaled.localScale = {0.5f, 0.5f};
    scaled.localRotation = 30.0f;
    auto& plain = Box(Root(), "Plain", 600.0f, 900.0f, 300.0f, 300.0f);
    auto& icon = Box(scaled.GetGameObject(), "Icon", 40.0f, 60.0f, 80.0f, 40.0f);
    const auto before = icon.WorldCorners();

    // Passing true keeps the world placement, so the local values have to absorb what the old
    // parent contributed: the icon takes over its 30 degrees and its scale of 0.5, because the new
    // parent has neither.
    ASSERT_TRUE(icon.SetParent(&plain.GetGameObject(), true));
    EXPECT_EQ(icon.GetGameObject().Parent(), &plain.GetGameObject());
    const auto after = icon.WorldCorners();
    for (int i = 0; i < 4; ++i) {
        ExpectNear(after[i], before[i], "corner");
    }
    EXPECT_NEAR(icon.localRotation, 30.0f, 0.01f);
    EXPECT_NEAR(icon.localScale.x, 0.5f, 0.001f);

    // Passing false does the opposite: the local scale stays 0.5 even though the parent halves it
    // again, so the icon may change its size in the world.
    ASSERT_TRUE(icon.SetParent(&scaled.GetGameObject(), false));
    EXPECT_FLOAT_EQ(icon.localScale.x, 0.5f) << "local values kept as they are";
}

TEST_F(RectTransformTest, CanvasFitsTheWindowWithLetterboxBars) {
    struct Case {
        int width, height;
        float scale, offsetX, offsetY;
    };
    // The scale is the smaller of width / 1080 and height / 1920, and the space left over is split
    // evenly. For 1000 x 960 that is min(0.93, 0.5) = 0.5; the canvas covers 540 pixels of the
    // width, and the remaining 460 give an offset of 230.
    const Case cases[] = {
        {540, 960, 0.5f, 0.0f, 0.0f},
        {1000, 960, 0.5f, 230.0f, 0.0f}, // bars left and right
        {540, 1160, 0.5f, 0.0f, 100.0f}, // bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        canvas->SetScreenSize(c.width, c.height);
        EXPECT_FLOAT_EQ(canvas->ScreenTransform().scale, c.scale);
        EXPECT_FLOAT_EQ(canvas->ScreenTransform().offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(canvas->ScreenTransform().offsetY, c.offsetY);
        // The window's top-left pixel of the canvas is the world's upper-left corner (y up).
        ExpectNear(canvas->ScreenToWorld({c.offsetX, c.offsetY}), {0.0f, 1920.0f}, "top-left");
        ExpectNear(canvas->ScreenToWorld({c.offsetX + 540.0f, c.offsetY + 960.0f}), {1080.0f, 0.0f}, "bottom-right");
    }
    // The last window was 540 x 1160, yet the canvas keeps its 1080 x 1920 world size: a resize
    // changes the screen mapping and leaves the layout alone.
    const auto corners = canvas->GetGameObject().GetComponent<RectTransform>()->WorldCorners();
    ExpectNear(corners[2], {1080.0f, 1920.0f}, "the canvas is the reference size");
}

} // namespace
