/*
 * Checks the mapping between world units and pixels in both directions, and that a view of no
 * extent still gives a finite answer.
 */
#include "Platform/Render/WorldView.h"

#include <gtest/gtest.h>

namespace {

TEST(WorldViewTest, TheWorldSquareFillsThePictureWithYUpAndBack) {
    // The half extent of 2 spreads 4 units over 200 pixels, 50 a unit. World (2, 2.5) is therefore
    // x 100 + 1 * 50 = 150 and y 100 - 0.5 * 50 = 75.
    const Platform::WorldView view{{1.0f, 2.0f}, 2.0f, 200};
    struct Case {
        Platform::Vec2 world;
        Platform::RenderPoint pixel;
    };
    const Case cases[] = {
        {{1.0f, 2.0f}, {100.0f, 100.0f}}, // centre
        {{-1.0f, 4.0f}, {0.0f, 0.0f}},    // top left
        {{3.0f, 0.0f}, {200.0f, 200.0f}}, // bottom right
        {{2.0f, 2.5f}, {150.0f, 75.0f}},
    };
    for (const Case& c : cases) {
        const Platform::RenderPoint p = view.ToPixels(c.world);
        EXPECT_FLOAT_EQ(p.x, c.pixel.x);
        EXPECT_FLOAT_EQ(p.y, c.pixel.y);
        const Platform::Vec2 back = view.ToWorld(p);
        EXPECT_FLOAT_EQ(back.x, c.world.x);
        EXPECT_FLOAT_EQ(back.y, c.world.y);
    }
    // An empty view maps everything to its centre instead of dividing by zero.
    const Platform::WorldView empty{{1.0f, 2.0f}, 0.0f, 200};
    EXPECT_EQ(empty.ToWorld({5.0f, 5.0f}), (Platform::Vec2{1.0f, 2.0f}));
}

} // namespace
