#include "Platform/Render/TrailRibbon.h"

#include "Platform/Render/GeometryBatch.h"
#include "Platform/Render/WorldView.h"

#include <gtest/gtest.h>

namespace {

using Platform::TrailRibbon;
using Platform::Vec2;

TEST(TrailRibbonTest, TheRibbonKeepsTheRecentPathDragsItsHeadAndFadesWhenItStopsEmitting) {
    TrailRibbon ribbon(8);
    ribbon.TimeSeconds = 0.5f;
    ribbon.MinVertexDistance = 0.1f;
    double t = 0.0;
    for (int i = 0; i < 5; ++i, t += 0.1) {
        ribbon.Follow({0.2f * static_cast<float>(i), 0.0f}, t);
    }
    EXPECT_EQ(ribbon.PointCount(), 5);
    // The head always follows; it is left behind as a point once it lies far enough from the one before it.
    ribbon.Follow({0.85f, 0.0f}, t);
    EXPECT_EQ(ribbon.PointCount(), 6);
    ribbon.Follow({0.88f, 0.0f}, t);
    EXPECT_EQ(ribbon.PointCount(), 6);
    // Points older than the ribbon's time drop off the tail.
    ribbon.Follow({1.2f, 0.0f}, 0.75);
    EXPECT_EQ(ribbon.PointCount(), 3);
    // Not emitting: nothing new, and the rest fades out by age.
    ribbon.Emitting = false;
    ribbon.Follow({3.0f, 0.0f}, 1.0);
    EXPECT_EQ(ribbon.PointCount(), 1);
    ribbon.Follow({3.0f, 0.0f}, 2.0);
    EXPECT_EQ(ribbon.PointCount(), 0);
    // A full ring keeps the newest points.
    ribbon.Emitting = true;
    for (int i = 0; i < 20; ++i) {
        ribbon.Follow({static_cast<float>(i), 0.0f}, 3.0);
    }
    EXPECT_EQ(ribbon.PointCount(), 8);
}

TEST(TrailRibbonTest, TheStripNarrowsToTheTailAndTakesItsColoursAlongItsLength) {
    TrailRibbon ribbon;
    ribbon.TimeSeconds = 1.0f;
    ribbon.Width = 0.5f;
    ribbon.Colors = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    EXPECT_EQ(ribbon.ColorAt(0.5f), (Platform::ColorF{0.5f, 0.0f, 0.5f, 0.5f}));
    EXPECT_EQ(ribbon.ColorAt(2.0f), ribbon.Colors.back());

    ribbon.Follow({0.0f, 0.0f}, 0.0);
    ribbon.Follow({1.0f, 0.0f}, 0.5);
    ribbon.Follow({2.0f, 0.0f}, 1.0);
    Platform::GeometryBatch batch;
    const Platform::WorldView view{{0.0f, 0.0f}, 4.0f, 800}; // 100 pixels a unit
    ribbon.AppendTo(batch, view, 1.0);
    // Three points: two quads.
    ASSERT_EQ(batch.Vertices().size(), 6U);
    ASSERT_EQ(batch.Indices().size(), 12U);
    // The head (first pair) is the full width across the path, the tail has none.
    const auto& v = batch.Vertices();
    EXPECT_FLOAT_EQ(std::abs(v[0].position.y - v[1].position.y), 50.0f);
    EXPECT_FLOAT_EQ(v[4].position.y, v[5].position.y);
    EXPECT_EQ(v[0].color, (Platform::Color{255, 0, 0, 255}));
}

} // namespace
