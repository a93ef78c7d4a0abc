#include "Platform/Physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Platform::BodyHandle;
using Platform::PhysicsWorld;
using Platform::Vec2;

std::vector<Vec2> RegularPolygon(int n, float radius, Vec2 centre) {
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return points;
}

class PhysicsWorldTest : public testing::Test {
protected:
    PhysicsWorldTest() { World.CreateBorder(2.8f, 1.0f); }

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

// A 13-vertex cell becomes two pieces that meet at vertex 0; a spark aimed at that vertex touches both at once.
TEST_F(PhysicsWorldTest, AShapeOfSeveralPiecesIsTouchedOnceAndTheMoverBouncesOff) {
    const BodyHandle shape = World.CreateShape(&Shape);
    ASSERT_EQ(World.SetShapePolygon(shape, RegularPolygon(13, 0.8f, {0.0f, 0.0f})), 2);
    const BodyHandle mover = World.CreateMover({2.0f, 0.0f}, 0.1f, &Spark);
    World.SetVelocity(mover, {-4.0f, 0.0f});

    EXPECT_EQ(TouchesOnOnePass(30), 1);
    EXPECT_GT(World.Velocity(mover).x, 3.9f);
    EXPECT_EQ(World.UserData(shape), &Shape);
}

TEST_F(PhysicsWorldTest, ATouchCarriesTheShapesGenerationSoARenewedShapeNoLongerMatches) {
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

TEST_F(PhysicsWorldTest, DisabledOrDegenerateShapesAndBorderTouchesQueueNothing) {
    const BodyHandle thin = World.CreateShape(&Shape);
    EXPECT_EQ(World.SetShapePolygon(thin, std::vector<Vec2>{{-1, 0}, {0, 0}, {1, 0}}), 0);
    const BodyHandle off = World.CreateShape(&Shape);
    World.SetShapePolygon(off, RegularPolygon(5, 0.4f, {0.0f, 1.0f}));
    World.SetEnabled(off, false);
    const BodyHandle mover = World.CreateMover({2.0f, 0.0f}, 0.1f, &Spark);
    World.SetVelocity(mover, {-4.0f, 0.0f});
    EXPECT_EQ(TouchesOnOnePass(200), 0);
}

// Fast movers in a box full of shapes: continuous collision keeps every one of them on the field.
TEST_F(PhysicsWorldTest, FastMoversNeverLeaveTheSquare) {
    for (int i = 0; i < 9; ++i) {
        const BodyHandle shape = World.CreateShape(&Shape);
        World.SetShapePolygon(
            shape, RegularPolygon(
                       7, 0.3f, {-1.8f + 1.8f * static_cast<float>(i % 3), -1.8f + 1.8f * static_cast<float>(i / 3)}));
    }
    std::vector<BodyHandle> movers;
    for (int i = 0; i < 8; ++i) {
        movers.push_back(World.CreateMover({-0.9f, -0.9f + 0.2f * static_cast<float>(i)}, 0.05f, &Spark));
        World.SetVelocity(movers.back(),
                          {40.0f * std::cos(static_cast<float>(i)), 40.0f * std::sin(static_cast<float>(i))});
    }
    for (int step = 0; step < 20000; ++step) {
        World.Step(0.02f);
        if (step % 100 == 0) {
            for (const BodyHandle mover : movers) {
                const Vec2 p = World.Position(mover);
                ASSERT_LT(std::abs(p.x), 2.8f) << "step " << step;
                ASSERT_LT(std::abs(p.y), 2.8f) << "step " << step;
            }
        }
    }
}

} // namespace
