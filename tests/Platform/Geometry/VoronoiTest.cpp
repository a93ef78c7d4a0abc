#include "Platform/Geometry/Polygon.h"
#include "Platform/Geometry/VoronoiCalculator.h"
#include "Platform/Geometry/VoronoiClipper.h"
#include "Platform/Random/SeededRandom.h"
#include "Platform/Random/SharedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

using Platform::Polygon;
using Platform::Vec2;
using Platform::VoronoiCalculator;
using Platform::VoronoiClipper;

namespace {

const std::vector<Vec2> Square{{-2.8f, -2.8f}, {2.8f, -2.8f}, {2.8f, 2.8f}, {-2.8f, 2.8f}};

double Distance(Vec2 a, Vec2 b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

std::vector<Vec2> ScatteredSites(uint32_t seed, int n, float span) {
    Platform::SeededRandom random(seed);
    std::vector<Vec2> sites;
    for (int i = 0; i < n; ++i) {
        const auto x = static_cast<float>(random.NextDouble() * 2.0 - 1.0) * span;
        const auto y = static_cast<float>(random.NextDouble() * 2.0 - 1.0) * span;
        sites.push_back({x, y});
    }
    return sites;
}

std::vector<Vec2> GridSites(int n) {
    std::vector<Vec2> sites;
    const float cell = 5.6f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            sites.push_back(
                {-2.8f + cell * (static_cast<float>(i) + 0.5f), -2.8f + cell * (static_cast<float>(j) + 0.5f)});
        }
    }
    return sites;
}

std::vector<Vec2> RingSites() {
    std::vector<Vec2> sites{{0.0f, 0.0f}};
    for (int ring = 1; ring <= 4; ++ring) {
        const int count = 4 + 3 * ring;
        for (int q = 0; q < count; ++q) {
            const float phi = 2.0f * std::numbers::pi_v<float> * static_cast<float>(q) / static_cast<float>(count);
            sites.push_back(
                {0.6f * static_cast<float>(ring) * std::cos(phi), 0.6f * static_cast<float>(ring) * std::sin(phi)});
        }
    }
    return sites;
}

// Checks what makes a set of clipped cells a Voronoi partition of the square: the cells tile it (their areas add
// up to its area), every site lies in its own cell, and no cell vertex is nearer another site than its own.
void ExpectPartition(const std::vector<Vec2>& sites) {
    const auto diagram = VoronoiCalculator().Compute(sites);
    VoronoiClipper clipper;
    double areaSum = 0.0;
    std::vector<Vec2> cell;
    for (int i = 0; i < static_cast<int>(sites.size()); ++i) {
        clipper.ClipSite(diagram, Square, i, cell);
        ASSERT_GE(cell.size(), 3u) << "site " << i;
        EXPECT_GT(Polygon::TwiceSignedArea(cell), 0.0) << "cells are counter-clockwise";
        EXPECT_TRUE(Polygon::ConvexContains(cell, sites[static_cast<std::size_t>(i)])) << "site " << i;
        for (const Vec2& v : cell) {
            const double own = Distance(v, sites[static_cast<std::size_t>(i)]);
            for (const Vec2& other : sites) {
                ASSERT_LE(own, Distance(v, other) + 1e-4) << "vertex of cell " << i << " is nearer another site";
            }
        }
        areaSum += Polygon::TwiceSignedArea(cell) / 2.0;
    }
    EXPECT_NEAR(areaSum, 31.36, 1e-3);
}

TEST(VoronoiTest, CellsPartitionTheSquareInSiteOrder) {
    for (const int n : {1, 2, 3, 17, 107, 450}) {
        SCOPED_TRACE(n);
        ExpectPartition(ScatteredSites(static_cast<uint32_t>(n), n, 2.52f));
    }
}

// Regular grids and rings put four or more sites on one circle, where sweep-based diagrams tend to break.
TEST(VoronoiTest, CoCircularSitesStillPartitionTheSquare) {
    {
        SCOPED_TRACE("12 x 12 grid");
        ExpectPartition(GridSites(12));
    }
    {
        SCOPED_TRACE("rings");
        ExpectPartition(RingSites());
    }
}

// Sites crowded into one corner leave most of the square to a few far cells: the near-first cut-off must not stop
// before the far cells are cut by every site that reaches them.
TEST(VoronoiTest, CrowdedCornerStillPartitionsTheSquare) {
    std::vector<Vec2> sites = ScatteredSites(7, 60, 0.3f);
    for (Vec2& s : sites) {
        s = s + Vec2{-2.3f, -2.3f};
    }
    sites.push_back({2.0f, 2.0f});
    sites.push_back({2.5f, -2.5f});
    ExpectPartition(sites);
}

TEST(VoronoiTest, CellThatMissesTheClipPolygonIsEmpty) {
    // The cell of the site at x = 5 is the half-plane x > 3, wholly right of the square.
    const std::vector<Vec2> sites{{0.0f, 0.0f}, {1.0f, 0.0f}, {5.0f, 0.0f}};
    const auto diagram = VoronoiCalculator().Compute(sites);
    VoronoiClipper clipper;
    std::vector<Vec2> cell{{9.0f, 9.0f}};
    clipper.ClipSite(diagram, Square, 2, cell);
    EXPECT_TRUE(cell.empty());

    // A site outside the square whose cell still reaches into it gets the part inside.
    const std::vector<Vec2> outside{{0.0f, 0.0f}, {3.2f, 0.0f}};
    clipper.ClipSite(VoronoiCalculator().Compute(outside), Square, 1, cell);
    ASSERT_EQ(cell.size(), 4u);
    EXPECT_NEAR(Polygon::Area(cell), (2.8f - 1.6f) * 5.6f, 1e-4);
}

TEST(VoronoiTest, ClippingIgnoresTheWindingOfTheClipPolygon) {
    const std::vector<Vec2> sites = ScatteredSites(3, 9, 0.8f);
    const std::vector<Vec2> counterClockwise{{-1.0f, -1.0f}, {1.2f, -0.8f}, {0.1f, 1.3f}};
    const std::vector<Vec2> clockwise(counterClockwise.rbegin(), counterClockwise.rend());
    const auto diagram = VoronoiCalculator().Compute(sites);
    VoronoiClipper clipper;
    double areaSum = 0.0;
    for (int i = 0; i < static_cast<int>(sites.size()); ++i) {
        std::vector<Vec2> a;
        std::vector<Vec2> b;
        clipper.ClipSite(diagram, counterClockwise, i, a);
        clipper.ClipSite(diagram, clockwise, i, b);
        ASSERT_EQ(a.size(), b.size()) << "site " << i;
        for (const Vec2& v : a) {
            EXPECT_NE(std::find(b.begin(), b.end(), v), b.end()) << "site " << i;
        }
        areaSum += Polygon::Area(a);
    }
    EXPECT_NEAR(areaSum, Polygon::Area(counterClockwise), 1e-4);
}

TEST(VoronoiTest, InputItCannotHandleFailsWithOutOfRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<Vec2>> cases{
        {{0.5f, 0.5f}, {1.0f, 0.0f}, {0.5f, 0.5f}},
        {{0.0f, 0.0f}, {nan, 1.0f}},
        {{0.0f, 0.0f}, {1.0f, inf}},
    };
    for (const auto& sites : cases) {
        EXPECT_THROW(VoronoiCalculator().Compute(sites), std::out_of_range);
    }
    const auto diagram = VoronoiCalculator().Compute(std::vector<Vec2>{{0.0f, 0.0f}, {1.0f, 0.0f}});
    std::vector<Vec2> cell;
    VoronoiClipper clipper;
    EXPECT_THROW(clipper.ClipSite(diagram, Square, 2, cell), std::out_of_range);
    EXPECT_THROW(clipper.ClipSite(diagram, Square, -1, cell), std::out_of_range);
}

// A seeded level build draws from the shared generator around the diagram; the diagram itself must not draw.
TEST(VoronoiTest, BuildAndClipDrawNothingFromTheSharedGenerator) {
    Platform::SharedRandom::InitState(99);
    const auto before = Platform::SharedRandom::GetState();
    const std::vector<Vec2> sites = ScatteredSites(5, 40, 2.5f);
    const auto diagram = VoronoiCalculator().Compute(sites);
    VoronoiClipper clipper;
    std::vector<Vec2> cell;
    for (int i = 0; i < 40; ++i) {
        clipper.ClipSite(diagram, Square, i, cell);
    }
    EXPECT_EQ(Platform::SharedRandom::GetState(), before);
}

} // namespace
