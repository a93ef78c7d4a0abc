/*
 * Checks that positive angles turn a vector counter-clockwise and negative ones clockwise, with x
 * to the right and y up.
 */
#include "Library/VectorExtensions.h"

#include <gtest/gtest.h>

namespace {

TEST(VectorExtensionsTest, RotatesCounterClockwise) {
    struct Case {
        Platform::Vec2 v;
        float degrees;
        Platform::Vec2 expected;
    };
    // Turning (0, 1) by 6 degrees gives (-sin 6, cos 6), about (-0.105, 0.995).
    const Case cases[] = {
        {{1.0f, 0.0f}, 90.0f, {0.0f, 1.0f}},  {{0.0f, 1.0f}, 90.0f, {-1.0f, 0.0f}},
        {{0.0f, 1.0f}, -90.0f, {1.0f, 0.0f}}, {{2.0f, 3.0f}, 180.0f, {-2.0f, -3.0f}},
        {{1.0f, 1.0f}, 360.0f, {1.0f, 1.0f}}, {{0.0f, 1.0f}, 6.0f, {-0.104528464f, 0.994521916f}},
        {{0.0f, 0.0f}, 33.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.v.x << ", " << c.v.y << ") by " << c.degrees);
        const Platform::Vec2 turned = Library::VectorExtensions::RotateByDegrees(c.v, c.degrees);
        // The tolerance is needed because the sine and cosine of a converted angle are rounded, so
        // a quarter turn need not give an exact 0.
        EXPECT_NEAR(turned.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(turned.y, c.expected.y, 1e-5f);
    }
}

} // namespace
