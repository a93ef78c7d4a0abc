#include "Platform/Physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Platform::BodyHandle;
using Platform::PhysicsWorld;
using Platform::Vec2;
using Route = PhysicsWorld::Route;

std::vector<Vec2> RegularPolygon(int n, float radius, Vec2 centre) {
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return points;
}

// How far p lies outside a convex outline (negative inside).
float DistanceOutside(const std::vector<Vec2>& outline, Vec2 p) {
    float inside = -1e9f;
    float nearest = 1e9f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i];
        const Vec2 b = outline[(i + 1) % outline.size()];
        const Vec2 e = b - a;
        const float length = std::sqrt(e.x * e.x + e.y * e.y);
        // Counter-clockwise outlines: the outward normal is (e.y, -e.x).
        inside = std::max(inside, ((p.x - a.x) * e.y - (p.y - a.y) * e.x) / length);
        const float share = std::clamp(((p.x - a.x) * e.x + (p.y - a.y) * e.y) / (length * length), 0.0f, 1.0f);
        const Vec2 q = a + e * share;
        nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
    }
    return inside <= 0.0f ? inside : nearest;
}

// Every test runs on both routes: the sweep the field uses and the engine it is compared against.
class PhysicsWorldTest : public testing::TestWithParam<Route> {
protected:
    PhysicsWorldTest() : World(GetParam()) { World.CreateBorder(2.8f, 1.0f); }

    // Steps until the mover has bounced off and flown clear, counting the queued touches.
    int TouchesOnOnePass(int steps) {
        int touches = 0;
        for (int i = 0; i < steps; ++i) {
            World.Step(0.02f);
            touches += static_cast<int>(World.Contacts().size());
        }
        return touches;
    }

    PhysicsWorld World;
    int Shape = 1;
    int Spark = 2;
};

// A 13-vertex cell: the engine cuts it into two pieces that meet at vertex 0, the sweep keeps it whole; a spark aimed
// at that vertex touches it once either way.
TEST_P(PhysicsWorldTest, AShapeOfSeveralPiecesIsTouchedOnceAndTheMoverBouncesOff) {
    const BodyHandle shape = World.CreateShape(&Shape);
    ASSERT_EQ(World.SetShapePolygon(shape, RegularPolygon(13, 0.8f, {0.0f, 0.0f})),
              GetParam() == Route::Engine ? 2 : 1);
    const BodyHandle mover = World.CreateMover({2.0f, 0.0f}, 0.1f, &Spark);
    World.SetVelocity(mover, {-4.0f, 0.0f});

    EXPECT_EQ(TouchesOnOnePass(30), 1);
    EXPECT_GT(World.Velocity(mover).x, 3.9f);
    EXPECT_EQ(World.UserData(shape), &Shape);
}

TEST_P(PhysicsWorldTest, ATouchCarriesTheShapesGenerationSoARenewedShapeNoLongerMatches) {
    const BodyHandle shape = World.CreateShape(&Shape);
    World.SetShapePolygon(shape, RegularPolygon(6, 0.5f, {0.0f, 0.0f}));
    const BodyHandle mover = World.CreateMover({1.5f, 0.0f}, 0.1f, &Spark);
    World.SetVelocity(mover, {-5.0f, 0.0f});
    Platform::PhysicsContact touch;
    for (int i = 0; i < 40 && World.Contacts().empty(); ++i) {
        World.Step(0.02f);
    }
    ASSERT_EQ(World.Contacts().size(), 1U);
    touch = World.Contacts()[0];
    EXPECT_EQ(touch.Shape, shape);
    EXPECT_EQ(touch.Mover, mover);
    EXPECT_NEAR(touch.Point.x, 0.5f, 0.02f);

    const BodyHandle renewed = World.Renew(shape);
    EXPECT_EQ(World.UserData(touch.Shape), nullptr);
    EXPECT_EQ(World.UserData(renewed), &Shape);
    World.Destroy(mover);
    EXPECT_EQ(World.UserData(touch.Mover), nullptr);
}

TEST_P(PhysicsWorldTest, DisabledOrDegenerateShapesAndBorderTouchesQueueNothing) {
    const BodyHandle thin = World.CreateShape(&Shape);
    EXPECT_EQ(World.SetShapePolygon(thin, std::vector<Vec2>{{-1, 0}, {0, 0}, {1, 0}}), 0);
    const BodyHandle off = World.CreateShape(&Shape);
    World.SetShapePolygon(off, RegularPolygon(5, 0.4f, {0.0f, 1.0f}));
    World.SetEnabled(off, false);
    const BodyHandle mover = World.CreateMover({2.0f, 0.0f}, 0.1f, &Spark);
    World.SetVelocity(mover, {-4.0f, 0.0f});
    EXPECT_EQ(TouchesOnOnePass(200), 0);
}

// Two movers reach the same shape in one step: the touches come in the order they began, as the hits are paid.
TEST_P(PhysicsWorldTest, TouchesOfOneStepComeInTheOrderTheyBegan) {
    const BodyHandle shape = World.CreateShape(&Shape);
    World.SetShapePolygon(shape, RegularPolygon(4, 0.5f, {0.0f, 0.0f}));
    int late = 3;
    // Made first, but further away: it arrives later in the step.
    const BodyHandle far = World.CreateMover({0.0f, 0.68f}, 0.1f, &late);
    const BodyHandle near = World.CreateMover({0.0f, -0.62f}, 0.1f, &Spark);
    World.SetVelocity(far, {0.0f, -5.0f});
    World.SetVelocity(near, {0.0f, 5.0f});
    World.Step(0.02f);
    ASSERT_EQ(World.Contacts().size(), 2U);
    EXPECT_EQ(World.Contacts()[0].Mover, near);
    EXPECT_EQ(World.Contacts()[1].Mover, far);
}

// A mover put down overlapping a shape is pushed out (the engine over a few steps, the sweep at once), touching it
// once, and then moves on outside it.
TEST_P(PhysicsWorldTest, AMoverPlacedInAShapeIsPushedOutTouchingItOnce) {
    const std::vector<Vec2> outline = RegularPolygon(4, 0.5f, {0.0f, 0.0f});
    const BodyHandle shape = World.CreateShape(&Shape);
    World.SetShapePolygon(shape, outline);
    const BodyHandle mover = World.CreateMover({0.42f, 0.0f}, 0.1f, &Spark);
    World.SetVelocity(mover, {-3.0f, 0.0f});
    const int touches = TouchesOnOnePass(60);
    EXPECT_EQ(touches, 1);
    EXPECT_GE(DistanceOutside(outline, World.Position(mover)), 0.1f);
}

// Fast movers in a box full of shapes: every one of them stays on the field and out of the shapes, within the
// overlap the route allows (the engine lets a mover sink a little into what it touches).
TEST_P(PhysicsWorldTest, FastMoversNeverLeaveTheSquareNorEndAStepInsideAShape) {
    std::vector<std::vector<Vec2>> outlines;
    for (int i = 0; i < 9; ++i) {
        outlines.push_back(RegularPolygon(
            7, 0.3f, {-1.8f + 1.8f * static_cast<float>(i % 3), -1.8f + 1.8f * static_cast<float>(i / 3)}));
        World.SetShapePolygon(World.CreateShape(&Shape), outlines.back());
    }
    std::vector<BodyHandle> movers;
    for (int i = 0; i < 8; ++i) {
        movers.push_back(World.CreateMover({-0.9f, -0.9f + 0.2f * static_cast<float>(i)}, 0.05f, &Spark));
        World.SetVelocity(movers.back(),
                          {40.0f * std::cos(static_cast<float>(i)), 40.0f * std::sin(static_cast<float>(i))});
    }
    const float allowed = GetParam() == Route::Engine ? 0.03f : 0.0f;
    for (int step = 0; step < 20000; ++step) {
        World.Step(0.02f);
        for (const BodyHandle mover : movers) {
            const Vec2 p = World.Position(mover);
            ASSERT_LT(std::abs(p.x), 2.8f - 0.05f + allowed) << "step " << step;
            ASSERT_LT(std::abs(p.y), 2.8f - 0.05f + allowed) << "step " << step;
            for (const auto& outline : outlines) {
                ASSERT_GE(DistanceOutside(outline, p), 0.05f - allowed) << "step " << step;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsWorldTest, testing::Values(Route::Swept, Route::Engine),
                         [](const testing::TestParamInfo<Route>& param) {
                             return std::string(param.param == Route::Swept ? "Swept" : "Engine");
                         });

} // namespace
