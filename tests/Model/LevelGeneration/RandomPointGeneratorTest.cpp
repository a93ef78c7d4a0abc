/*
 * Tests the step that places obstacle sites, before any cells are cut around them. A helper seeds
 * the shared generator, fills a context with level and count, and runs one layout; the tests then
 * look at the points and at what the layout left in the context. For the two subdivision layouts,
 * slow reference versions replay the same seed and must agree exactly, which fixes the number and
 * order of the random draws. The other layouts are checked by their geometry: bounds, grid
 * position, ring sizes and distance from the centre.
 */
#include "Model/LevelGeneration/RandomPointGenerator.h"
#include "Game/Collectibles/LevelTheme.h"
#include "Game/Voronoi/FieldCalculator.h"
#include "Platform/Random/SharedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using Game::Collectibles::LevelTheme;
using Game::Voronoi::FieldCalculator;
using Model::LevelGeneration::LevelGenerationContext;
using Model::LevelGeneration::LevelPointDistributionType;
using Model::LevelGeneration::PointDistributionParameterLotsaSquares;
using Model::LevelGeneration::RandomPointGenerator;
using Model::LevelGeneration::SubdivisionRect;
using Model::LevelGeneration::SubdivisionTriangle;
using Platform::SharedRandom;
using Platform::Vec2;

namespace {

// Only the layout matters to the point generator tests, so the other theme fields keep their
// defaults.
LevelTheme Layout(LevelPointDistributionType type) {
    LevelTheme::Definition d;
    d.PointDistributionType = type;
    return LevelTheme(std::move(d));
}

// The context is kept with the points because a layout writes to it: rectangles, triangles or
// blockers, and for the squares a new obstacle count.
struct Result {
    std::vector<Vec2> points;
    LevelGenerationContext context;
};

Result Lay(LevelPointDistributionType type, int n, int level, uint32_t seed = 11) {
    // Seeding on each call makes every result independent of earlier tests and lets a reference
    // replay the same draws.
    SharedRandom::InitState(seed);
    Result r;
    // The third value marks every 10th level, which the ring layout treats specially. The
    // parameter starts empty, so whatever is found there later was put there by the layout.
    r.context = LevelGenerationContext{level, n, level % 10 == 0, {}};
    r.points = RandomPointGenerator::GetRandomPoints(Layout(type), r.context);
    return r;
}

bool InsideScatterSquare(Vec2 p) {
    // 2.52 is 90 % of the half width 2.8, which keeps scattered sites off the field's border.
    return std::fabs(p.x) <= 2.52f && std::fabs(p.y) <= 2.52f;
}

TEST(RandomPointGeneratorTest, ScatteredLayoutsStayInTheInnerSquare) {
    for (const auto type : {LevelPointDistributionType::Random, LevelPointDistributionType::GridEqualSpread}) {
        for (const int n : {2, 7, 10, 41, 107}) {
            const Result r = Lay(type, n, 3);
            ASSERT_EQ(static_cast<int>(r.points.size()), n);
            for (const Vec2& p : r.points) {
                EXPECT_TRUE(InsideScatterSquare(p)) << p.x << "," << p.y;
            }
            // These layouts produce nothing but points, so the parameter must still be empty.
            EXPECT_TRUE(std::holds_alternative<std::monostate>(r.context.PointDistributionParameter));
        }
    }
    EXPECT_TRUE(Lay(LevelPointDistributionType::Random, 0, 1).points.empty());
}

TEST(RandomPointGeneratorTest, UnknownLayoutIsLaidOutLikeRandom) {
    // Both calls use the same default seed, so equal points mean that the unknown value took the
    // same path and the same draws.
    const Result unknown = Lay(static_cast<LevelPointDistributionType>(42), 9, 3);
    const Result random = Lay(LevelPointDistributionType::Random, 9, 3);
    EXPECT_EQ(unknown.points, random.points);
}

// N = 10: a 4 x 4 grid (48 draws), then 6 random removals; what is left sits on the jittered grid in row order.
TEST(RandomPointGeneratorTest, GridEqualSpreadTrimsTheJitteredGrid) {
    const Result r = Lay(LevelPointDistributionType::GridEqualSpread, 10, 3);
    ASSERT_EQ(r.points.size(), 10u);
    // The width of one grid cell: 5.04 / 4 = 1.26.
    const float cell = 5.6f * 0.9f / 4.0f;
    int previous = -1;
    for (const Vec2& p : r.points) {
        // Turns a position back into grid steps. The centre of the first cell, x = -1.89, gives
        // 0.63 / 1.26 - 0.5 = 0; jitter shows up as the distance to the nearest whole number.
        const float gi = (p.x + 2.52f) / cell - 0.5f;
        const float gj = (p.y + 2.52f) / cell - 0.5f;
        // The jitter is at most a quarter of 0.5 either way.
        EXPECT_NEAR(gi, std::round(gi), 0.125f / cell + 1e-4f);
        EXPECT_NEAR(gj, std::round(gj), 0.125f / cell + 1e-4f);
        const int index = static_cast<int>(std::round(gi)) * 4 + static_cast<int>(std::round(gj));
        // A strictly rising index shows that removals keep the order and that no grid place is
        // used twice.
        EXPECT_GT(index, previous);
        previous = index;
    }
}

// The literal reading of the rectangle cuts, with a full stable sort before every cut; the layout must give the
// same rectangles in the same order (it re-sorts only the two rectangles a cut changed).
std::vector<SubdivisionRect> ReferenceRectangles(int n, uint32_t seed) {
    SharedRandom::InitState(seed);
    std::vector<SubdivisionRect> list{{-2.8f, -2.8f, 5.6f, 5.6f}};
    for (int i = 1; i < n; ++i) {
        // This draw has to come before the one that picks the rectangle. Swapping them would use
        // the same numbers for different purposes and change every later cut.
        const float r = SharedRandom::Value();
        // The sort must be stable, as equal areas have to keep their order for the layouts to
        // match. It runs before a cut and not after, so the last new piece stays at the end of the
        // result.
        std::stable_sort(list.begin(), list.end(),
                         [](const SubdivisionRect& a, const SubdivisionRect& b) { return a.Area() > b.Area(); });
        int index = 0;
        // Only the second half of the cuts takes this extra draw. With n = 17 these are cuts 9 to
        // 16; earlier ones stop at the first condition and leave the generator untouched.
        if (i > n / 2 && SharedRandom::Value() > 0.5f) {
            // Picks the second or third largest. The cap is needed for n = 3, where only two
            // rectangles exist at the second cut.
            index = std::min(SharedRandom::Range(1, 3), static_cast<int>(list.size()) - 1);
        }
        // Keeps the cut between a quarter and three quarters of the side.
        const float u = 0.25f + 0.5f * r;
        // A copy, because the entry is overwritten before its old size is used for the second
        // piece.
        const SubdivisionRect w = list[static_cast<std::size_t>(index)];
        // Odd cuts split the height and even ones the width, unless that side is already under
        // 0.5. When both are short, the width is split.
        if (w.Height < 0.5f || (i % 2 == 0 && w.Width >= 0.5f)) {
            list[static_cast<std::size_t>(index)] = {w.X, w.Y, u * w.Width, w.Height};
            list.push_back({w.X + u * w.Width, w.Y, (1.0f - u) * w.Width, w.Height});
        } else {
            list[static_cast<std::size_t>(index)] = {w.X, w.Y, w.Width, u * w.Height};
            list.push_back({w.X, w.Y + u * w.Height, w.Width, (1.0f - u) * w.Height});
        }
    }
    return list;
}

TEST(RandomPointGeneratorTest, RectangularSubdivisionsTileTheFieldInCutOrder) {
    for (const int n : {2, 3, 4, 17, 41, 300}) {
        for (const uint32_t seed : {1u, 77u}) {
            const Result r = Lay(LevelPointDistributionType::RectangularSubdivisions, n, 3, seed);
            const auto* rects = std::get_if<std::vector<SubdivisionRect>>(&r.context.PointDistributionParameter);
            ASSERT_NE(rects, nullptr);
            ASSERT_EQ(static_cast<int>(rects->size()), n);
            // The layout has already run by now, so seeding the generator again for the reference
            // does not disturb it.
            const auto reference = ReferenceRectangles(n, seed);
            float area = 0.0f;
            for (std::size_t i = 0; i < rects->size(); ++i) {
                const SubdivisionRect& a = (*rects)[i];
                const SubdivisionRect& b = reference[i];
                // Compared exactly: both sides must do the same arithmetic in the same order, not
                // merely arrive at similar rectangles.
                EXPECT_TRUE(a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height)
                    << "n " << n << " rect " << i;
                EXPECT_EQ(r.points[i], (Vec2{a.X + a.Width / 2.0f, a.Y + a.Height / 2.0f}));
                area += a.Area();
            }
            // The pieces must still add up to the field, 5.6 x 5.6 = 31.36.
            EXPECT_NEAR(area, 31.36f, 1e-3f) << n;
        }
    }
}

std::vector<SubdivisionTriangle> ReferenceTriangles(int n, int level, uint32_t seed) {
    SharedRandom::InitState(seed);
    const float h = 2.8f;
    std::vector<SubdivisionTriangle> list;
    // The first draw chooses which diagonal splits the square into the two starting triangles.
    if (SharedRandom::Value() > 0.5f) {
        list = {{Vec2{-h, h}, Vec2{-h, -h}, Vec2{h, -h}}, {Vec2{-h, h}, Vec2{h, -h}, Vec2{h, h}}};
    } else {
        list = {{Vec2{-h, -h}, Vec2{h, -h}, Vec2{h, h}}, {Vec2{h, h}, Vec2{-h, h}, Vec2{-h, -h}}};
    }
    // The chance of a random cut instead of one across the longest side. It grows with the tens of
    // the level and starts again every hundred: level 95 gives 0.3 + 0.05 x 9 = 0.75, level 100
    // gives 0.3.
    const float p = std::clamp(0.3f + 0.05f * static_cast<float>((level % 100) / 10), 0.3f, 0.8f);
    // Returns the squared length, which is enough for finding the longest side.
    auto len = [](Vec2 a, Vec2 b) { return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y); };
    // Starts from two triangles, so n - 2 cuts are left. For n = 1 the loop does not run and two
    // triangles remain.
    for (int step = 0; step < n - 2; ++step) {
        std::stable_sort(list.begin(), list.end(), [](const SubdivisionTriangle& a, const SubdivisionTriangle& b) {
            return FieldCalculator::CalculateArea(a) > FieldCalculator::CalculateArea(b);
        });
        const SubdivisionTriangle a = list.front();
        // k is the corner opposite the longest side: side 0-1 gives 2, side 1-2 gives 0 and side
        // 2-0 gives 1. The strict comparisons let the earlier side win a tie.
        int k = 2;
        float best = len(a[0], a[1]);
        if (len(a[1], a[2]) > best) {
            best = len(a[1], a[2]);
            k = 0;
        }
        if (len(a[2], a[0]) > best) {
            k = 1;
        }
        // This draw is taken at every step, while the corner draw follows only when it falls below
        // p.
        if (SharedRandom::Value() < p) {
            k = SharedRandom::Range(0, 3);
        }
        const Vec2 ak = a[static_cast<std::size_t>(k)];
        const Vec2 b = a[static_cast<std::size_t>((k + 1) % 3)];
        const Vec2 c = a[static_cast<std::size_t>((k + 2) % 3)];
        const Vec2 m{(b.x + c.x) / 2.0f, (b.y + c.y) / 2.0f};
        // Cutting from a corner to the middle of the opposite side halves the area. The order of
        // the corners matters, since the triangles are compared corner by corner and later cuts
        // number them by it.
        list.front() = {ak, b, m};
        list.push_back({c, ak, m});
    }
    return list;
}

TEST(RandomPointGeneratorTest, TriangularSubdivisionsTileTheFieldInCutOrder) {
    for (const int n : {1, 2, 3, 7, 41, 250}) {
        // Level 95 has the highest chance of random cuts and level 100 the lowest, so both ways of
        // choosing a corner are exercised.
        for (const int level : {95, 100}) {
            const Result r = Lay(LevelPointDistributionType::TriangularSubdivisions, n, level, 5);
            const auto* triangles =
                std::get_if<std::vector<SubdivisionTriangle>>(&r.context.PointDistributionParameter);
            ASSERT_NE(triangles, nullptr);
            // Fewer than two cannot occur, as the field starts out split in two.
            const std::size_t expected = static_cast<std::size_t>(std::max(n, 2));
            ASSERT_EQ(triangles->size(), expected);
            ASSERT_EQ(r.points.size(), expected);
            EXPECT_EQ(*triangles, ReferenceTriangles(n, level, 5)) << "n " << n << " level " << level;
            float area = 0.0f;
            for (std::size_t i = 0; i < triangles->size(); ++i) {
                const SubdivisionTriangle& t = (*triangles)[i];
                // The site is the triangle's centroid, which always lies inside it.
                EXPECT_EQ(r.points[i], (Vec2{(t[0].x + t[1].x + t[2].x) / 3.0f, (t[0].y + t[1].y + t[2].y) / 3.0f}));
                area += FieldCalculator::CalculateArea(t);
            }
            EXPECT_NEAR(area, 31.36f, 1e-3f);
        }
    }
}

// Ring sizes from the inside out, grouped by radius.
std::vector<int> RingSizes(const std::vector<Vec2>& points) {
    std::map<int, int> byRadius;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Radii are rounded to a thousandth so that points of one ring share a key despite float
        // noise. The map orders the keys, which gives the rings from the inside out. Point 0 is
        // the centre and is skipped.
        ++byRadius[static_cast<int>(std::lround(std::hypot(points[i].x, points[i].y) * 1000.0f))];
    }
    std::vector<int> sizes;
    for (const auto& [radius, count] : byRadius) {
        sizes.push_back(count);
    }
    return sizes;
}

TEST(RandomPointGeneratorTest, ConcentricCirclesOnASpecialLevel) {
    std::vector<int> blockerCounts;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const Result r = Lay(LevelPointDistributionType::ConcentricCircles, 41, 20, seed);
        ASSERT_EQ(r.points.size(), 41u);
        EXPECT_EQ(r.points[0], (Vec2{0, 0}));
        // The rings hold 7 + 8 + 7 + 6 + 5 + 4 + 3 = 40 sites, which together with the centre make
        // 41.
        EXPECT_EQ(RingSizes(r.points), (std::vector<int>{7, 8, 7, 6, 5, 4, 3})) << seed;
        const auto* blockers = std::get_if<std::vector<Vec2>>(&r.context.PointDistributionParameter);
        ASSERT_NE(blockers, nullptr);
        blockerCounts.push_back(static_cast<int>(blockers->size()));
        // Sites are listed from the inside out, so the last one lies on the outermost ring.
        // Blockers must lie beyond it.
        const float outermostSite = std::hypot(r.points.back().x, r.points.back().y);
        for (const Vec2& b : *blockers) {
            EXPECT_GT(std::hypot(b.x, b.y), outermostSite);
        }
    }
    // 3 x Range(1, 4), doubled below 4: 6 for the draws 1 and 2, 9 for 3.
    for (const int count : blockerCounts) {
        EXPECT_TRUE(count == 6 || count == 9) << count;
    }
    // Both counts have to turn up among the 40 seeds, otherwise the draw would not really vary the
    // number.
    EXPECT_NE(std::find(blockerCounts.begin(), blockerCounts.end(), 6), blockerCounts.end());
    EXPECT_NE(std::find(blockerCounts.begin(), blockerCounts.end(), 9), blockerCounts.end());
}

TEST(RandomPointGeneratorTest, ConcentricCirclesOnOrdinaryLevelsHandOutEveryPoint) {
    for (const int n : {2, 3, 9, 16, 59}) {
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            const Result r = Lay(LevelPointDistributionType::ConcentricCircles, n, 17, seed);
            ASSERT_EQ(static_cast<int>(r.points.size()), n);
            const std::vector<int> sizes = RingSizes(r.points);
            // Consecutive hand-out: ring sizes differ by at most one.
            if (!sizes.empty()) {
                const auto [lo, hi] = std::minmax_element(sizes.begin(), sizes.end());
                EXPECT_LE(*hi - *lo, 1) << n;
            }
            const auto* blockers = std::get_if<std::vector<Vec2>>(&r.context.PointDistributionParameter);
            ASSERT_NE(blockers, nullptr);
            // The outer ring's size times Range(1, 4), doubled below 4.
            std::vector<int> allowed;
            // For n = 2 the only ring has one site: 1, 2 and 3 are all below 4 and are doubled,
            // which allows 2, 4 or 6 blockers.
            for (int k = 1; k <= 3; ++k) {
                const int count = sizes.back() * k;
                allowed.push_back(count < 4 ? 2 * count : count);
            }
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), static_cast<int>(blockers->size())), allowed.end())
                << n << ": " << blockers->size();
        }
    }
}

TEST(RandomPointGeneratorTest, LotsaSquaresSetsItsOwnCount) {
    struct Case {
        int level;
        int count;
    };
    // Counts are square numbers that grow with the level up to 12 x 12 = 144 and then stay there.
    // The 41 passed in below has no effect on them.
    const Case cases[] = {{1, 4}, {2, 4}, {10, 25}, {20, 64}, {30, 121}, {31, 144}, {100, 144}, {5000, 144}};
    for (const Case& c : cases) {
        const Result r = Lay(LevelPointDistributionType::LotsaSquares, 41, c.level);
        EXPECT_EQ(r.context.NumObstacles, c.count) << c.level;
        ASSERT_EQ(static_cast<int>(r.points.size()), c.count) << c.level;
        const auto* parameter =
            std::get_if<PointDistributionParameterLotsaSquares>(&r.context.PointDistributionParameter);
        ASSERT_NE(parameter, nullptr);
        EXPECT_TRUE(parameter->ObstacleBlockers.empty());
        // Each site stays inside its own grid cell, rows first.
        const int side = static_cast<int>(std::lround(std::sqrt(c.count)));
        const float cell = 5.6f / static_cast<float>(side);
        for (int i = 0; i < side; ++i) {
            for (int q = 0; q < side; ++q) {
                const Vec2 p = r.points[static_cast<std::size_t>(i * side + q)];
                // The first index follows x and the second follows y. With 25 sites a cell is 5.6
                // / 5 = 1.12 wide, so dividing the distance from the field's edge by it and
                // dropping the fraction gives the cell number.
                EXPECT_EQ(static_cast<int>((p.x + 2.8f) / cell), i) << c.level;
                EXPECT_EQ(static_cast<int>((p.y + 2.8f) / cell), q) << c.level;
            }
        }
    }
}

TEST(RandomPointGeneratorTest, ClearStartKeepsOtherSitesAwayFromTheCentre) {
    SharedRandom::InitState(3);
    // With this many sites, an even scatter would put about 50 within 0.45 of the centre, so a
    // missing exclusion could hardly go unnoticed.
    const std::vector<Vec2> points = RandomPointGenerator::GetPointsWithClearStart(2000);
    ASSERT_EQ(points.size(), 2000u);
    EXPECT_EQ(points[0], (Vec2{0, 0}));
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_GE(std::hypot(points[i].x, points[i].y), 0.45f - 1e-6f);
        EXPECT_TRUE(InsideScatterSquare(points[i]));
    }
}

} // namespace
