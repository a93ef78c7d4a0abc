/*
 * Checks area, point containment and fan triangulation on small shapes whose results can be worked
 * out by hand. Area and containment run on both vertex orders and must not depend on the order.
 * The fan tests fix the index order, vertex placement and normals for one square, then the counts
 * as the corners grow from zero to nine.
 */
#include "Platform/Geometry/Polygon.h"
#include "Platform/Geometry/TriangleMesh.h"

#include <gtest/gtest.h>

#include <vector>

using Platform::Polygon;
using Platform::TriangleMesh;
using Platform::Vec2;
using Platform::Vec3;

namespace {

TEST(PolygonTest, AreaIsTheSameForEitherWinding) {
    struct Case {
        const char* name;
        std::vector<Vec2> polygon;
        float area;
    };
    const Case cases[] = {
        {"field square", {{-2.8f, -2.8f}, {2.8f, -2.8f}, {2.8f, 2.8f}, {-2.8f, 2.8f}}, 31.36f},
        {"triangle ccw", {{0, 0}, {1, 0}, {0, 1}}, 0.5f},
        {"triangle cw", {{0, 0}, {0, 1}, {1, 0}}, 0.5f},
        {"empty", {}, 0.0f},
        {"segment", {{0, 0}, {1, 1}}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Polygon::Area(c.polygon), c.area, 1e-4f) << c.name;
    }
}

TEST(PolygonTest, ConvexContainsForEitherWinding) {
    const std::vector<Vec2> ccw{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<Vec2> cw(ccw.rbegin(), ccw.rend());
    struct Case {
        Vec2 point;
        bool inside;
    };
    // The point (0, 1) lies on the left edge, so the border counts as inside; 2.01 is just past
    // the right edge.
    const Case cases[] = {{{1, 1}, true}, {{0, 1}, true}, {{2.01f, 1}, false}, {{-1, -1}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Polygon::ConvexContains(ccw, c.point), c.inside) << c.point.x << "," << c.point.y;
        EXPECT_EQ(Polygon::ConvexContains(cw, c.point), c.inside) << c.point.x << "," << c.point.y;
    }
    // The point is the middle of the segment, yet two vertices enclose nothing.
    EXPECT_FALSE(Polygon::ConvexContains(std::vector<Vec2>{{0, 0}, {1, 1}}, {0.5f, 0.5f}));
}

TEST(TriangleMeshTest, FanOfASquareFacesTheViewer) {
    const std::vector<Vec2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const TriangleMesh mesh = TriangleMesh::Fan(square, {2.0f, 3.0f}, 0.1f);
    // Both triangles run against the square's own order: (0,0), (1,1), (1,0) has the cross product
    // 1*0 - 1*1 = -1, which agrees with the normals along -z.
    EXPECT_EQ(mesh.Triangles, (std::vector<int>{0, 2, 1, 0, 3, 2}));
    ASSERT_EQ(mesh.Vertices.size(), 4u);
    EXPECT_EQ(mesh.Vertices[2], (Vec3{3.0f, 4.0f, 0.1f}));
    for (const Vec3& n : mesh.Normals) {
        EXPECT_EQ(n, (Vec3{0.0f, 0.0f, -1.0f}));
    }
}

TEST(TriangleMeshTest, FanHasThreeNMinusSixIndicesAndNoneBelowThreeVertices) {
    for (std::size_t n = 0; n <= 9; ++n) {
        std::vector<Vec2> polygon;
        for (std::size_t i = 0; i < n; ++i) {
            // Points on the parabola y = x * x form a convex polygon with no three in line.
            polygon.push_back({static_cast<float>(i), static_cast<float>(i * i)});
        }
        const TriangleMesh mesh = TriangleMesh::Fan(polygon, {}, 0.0f);
        EXPECT_EQ(mesh.Triangles.size(), n >= 3 ? 3 * n - 6 : 0u) << n;
        EXPECT_EQ(mesh.Normals.size(), n) << n;
    }
}

} // namespace
