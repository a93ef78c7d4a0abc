/*
 * Checks the geometry helpers of FieldCalculator on small shapes with known answers, then its
 * field builders on whole sets of sites. ModelWithSites turns plain points into the level model
 * the builders read, and FieldSquare is the field itself as a polygon, a square reaching 2.8 from
 * the origin on each side. The fixture redirects the log into a vector, so a refused build can be
 * judged by the line it wrote. The calculator is one shared instance, so a test has to do its own
 * build before it looks at what the instance keeps.
 */
#include "Game/Voronoi/FieldCalculator.h"
#include "Model/LevelGeneration/LevelGenerationContext.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Geometry/Polygon.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SeededRandom.h"
#include "Platform/Random/SharedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

using Game::Voronoi::FieldCalculator;
using Model::LevelGeneration::LevelGenerationContext;
using Model::LevelGeneration::LevelModel;
using Model::LevelGeneration::ObstacleModel;
using Platform::Vec2;

namespace {

using Polygons = std::vector<FieldCalculator::Polygon>;

// Keeps the order of the points, so obstacle i of the model is site i; the tests compare indices
// on that basis.
LevelModel ModelWithSites(const std::vector<Vec2>& sites) {
    LevelModel model;
    for (const Vec2& s : sites) {
        ObstacleModel obstacle;
        obstacle.Vector = s;
        model.ObstacleModels.push_back(obstacle);
    }
    return model;
}

const FieldCalculator::Polygon FieldSquare(FieldCalculator::border.begin(), FieldCalculator::border.end());

class FieldCalculatorTest : public testing::Test {
protected:
    // The sink writes into this fixture through the captured pointer, so TearDown has to take it
    // out before the fixture is destroyed. Each line is copied into a string because a string_view
    // does not own its text.
    void SetUp() override {
        Platform::Log::SetSinkForTests(
            [this](Platform::Log::LogType, std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override { Platform::Log::SetSinkForTests(nullptr); }

    std::vector<std::string> log;
    FieldCalculator& calculator = FieldCalculator::Instance();
};

TEST_F(FieldCalculatorTest, DistancesToEdges) {
    EXPECT_FLOAT_EQ(FieldCalculator::ShortestDistanceToEdge(FieldSquare, {0, 0}), 2.8f);
    EXPECT_NEAR(FieldCalculator::ShortestDistanceToEdge(FieldSquare, {2.8f, 1.0f}), 0.0f, 1e-6f);
    // Without edges nothing lowers the starting minimum, the largest float taken as a squared
    // distance, so the result is its root, about 1.8e19, and not zero.
    EXPECT_FLOAT_EQ(FieldCalculator::ShortestDistanceToEdge({}, {0, 0}), std::sqrt(std::numeric_limits<float>::max()));
    // The closing edge counts: the nearest edge of this triangle is the one from its last vertex to its first.
    const FieldCalculator::Polygon triangle{{0, 0}, {4, 0}, {0, 4}};
    // The closing edge runs along x = 0, 0.5 away. The bottom edge is 2 away and the slanted one
    // about 1.06, which would be the answer if the loop stopped at the last vertex.
    EXPECT_FLOAT_EQ(FieldCalculator::ShortestDistanceToEdge(triangle, {0.5f, 2.0f}), 0.5f);

    struct Case {
        Vec2 p;
        Vec2 a;
        Vec2 b;
        // The square of the distance: (3, 4) against the origin gives 9 + 16 = 25. That segment's
        // length is zero, which a plain projection would divide by.
        float squared;
    };
    const Case cases[] = {
        {{1, 1}, {0, 0}, {2, 0}, 1.0f},  // projects inside the segment
        {{-1, 1}, {0, 0}, {2, 0}, 2.0f}, // before a: distance to a
        {{4, 0}, {0, 0}, {2, 0}, 4.0f},  // after b: distance to b
        {{3, 4}, {0, 0}, {0, 0}, 25.0f}, // a segment without length
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(FieldCalculator::SquaredDistanceToEdge(c.p, c.a, c.b), c.squared);
    }
}

TEST_F(FieldCalculatorTest, AreaRotationAndMesh) {
    // The sides are 5.6 long, and 5.6 * 5.6 = 31.36.
    EXPECT_NEAR(FieldCalculator::CalculateArea(FieldSquare), 31.36f, 1e-4f);
    // The pivot comes first and the point last: (2, 1) lies at offset (1, 0) from (1, 1), a
    // quarter turn makes that (0, 1), and the result is (1, 2). Swapping the two points would give
    // (2, 0).
    const Vec2 turned = FieldCalculator::RotateAround({1, 1}, std::numbers::pi_v<float> / 2, {2, 1});
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6f);
    const auto mesh = FieldCalculator::TriangulateMesh(FieldSquare, {0, 0});
    // A fan from vertex 0 with the last two indices of each triangle swapped, so the winding runs
    // against the order of the polygon's corners. Four corners give 4 - 2 = 2 triangles.
    EXPECT_EQ(mesh.Triangles, (std::vector<int>{0, 2, 1, 0, 3, 2}));
    EXPECT_FLOAT_EQ(mesh.Vertices[0].z, 0.1f);
}

TEST_F(FieldCalculatorTest, FirstSiteNeedsClearanceInsideItsCellAndTheField) {
    const FieldCalculator::Polygon strip{{2.5f, -1.0f}, {2.8f, -1.0f}, {2.8f, 1.0f}, {2.5f, 1.0f}};
    const FieldCalculator::Polygon roomy{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const FieldCalculator::Polygon tight{{-0.19f, -1}, {0.19f, -1}, {0.19f, 1}, {-0.19f, 1}};
    struct Case {
        const char* name;
        std::vector<Vec2> sites;
        Polygons polygons;
        int first;
    };
    // The distance to an edge has no sign, so a site outside its cell can look as clear as one
    // inside: (0, 5) is 4 from the top of roomy. That is why containment counts too. In the last
    // case the second polygon has no site to go with it, and the search must not read past the
    // sites.
    const Case cases[] = {
        {"roomy cell", {{0, 0}}, {roomy}, 0},
        {"clearance of 0.19 is not enough", {{0, 0}, {0, 0}}, {tight, roomy}, 1},
        {"site on the border", {{1, 0}}, {roomy}, -1},
        // 0.4 from its strip-shaped cell, but outside the field: sparks placed there could never come in.
        {"site outside the field and its cell", {{3.2f, 0}, {0, 0}}, {strip, roomy}, 1},
        {"site outside its own cell", {{0, 5.0f}}, {roomy}, -1},
        {"more polygons than sites", {{5, 5}}, {roomy, roomy}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldCalculator::FindFirstSiteIndexByDistanceToEdge(c.polygons, ModelWithSites(c.sites)), c.first)
            << c.name;
    }
}

TEST_F(FieldCalculatorTest, VoronoiBuildGivesOneClippedCellPerSiteInModelOrder) {
    const std::vector<Vec2> sites{{-1.5f, -1.5f}, {1.5f, -1.5f}, {0, 1.5f}, {0, 0}};
    // Neither an index nor the -1 for "none", so the 0 expected below shows that the build wrote
    // it.
    int first = -7;
    const auto polygons = calculator.BuildFieldVoronoi(first, ModelWithSites(sites), nullptr);
    ASSERT_TRUE(polygons.has_value());
    ASSERT_EQ(polygons->size(), sites.size());
    float area = 0.0f;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        EXPECT_TRUE(Platform::Polygon::ConvexContains((*polygons)[i], sites[i])) << i;
        area += FieldCalculator::CalculateArea((*polygons)[i]);
    }
    // Cells that neither overlap nor leave gaps add up to the area of the whole field.
    EXPECT_NEAR(area, 31.36f, 1e-3f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(calculator.Diagram().SiteCount(), 4);
}

TEST_F(FieldCalculatorTest, VoronoiBuildAsksForAnotherSeedWhenItCannotLayOutTheLevel) {
    struct Case {
        const char* name;
        std::vector<Vec2> sites;
        // Text the log line must contain; null means the refusal must be silent.
        const char* logged;
    };
    std::vector<Vec2> crowded;
    for (int i = 0; i < 30; ++i) {
        for (int j = 0; j < 30; ++j) {
            // A grid of 900 sites 0.18 apart, from -2.7 to 2.52 both ways. The border between
            // neighbours lies 0.09 from each, well under the 0.19 that is already too little for a
            // start site.
            crowded.push_back({-2.7f + 0.18f * static_cast<float>(i), -2.7f + 0.18f * static_cast<float>(j)});
        }
    }
    // In the first case the border between (1, 0) and (5, 0) is x = 3, past the field's edge at
    // 2.8, so nothing of the third site's cell lies in the field.
    const Case cases[] = {
        {"a cell misses the field", {{0, 0}, {1, 0}, {5, 0}}, nullptr},
        {"two sites coincide", {{0, 0}, {1, 1}, {1, 1}}, "Out-of-range failure while calculating the Voronoi diagram"},
        {"no cell has room for the start", crowded, "nooope"},
    };
    for (const Case& c : cases) {
        // One fixture serves all the cases, so lines from the previous case would otherwise be
        // counted here.
        log.clear();
        int first = 0;
        EXPECT_FALSE(calculator.BuildFieldVoronoi(first, ModelWithSites(c.sites), nullptr).has_value()) << c.name;
        if (c.logged == nullptr) {
            EXPECT_TRUE(log.empty()) << c.name;
        } else {
            ASSERT_EQ(log.size(), 1u) << c.name;
            EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
        }
    }
}

// The build skips clipping when no site can be a start site; the skip must never turn away a level that the
// clearance test on the clipped cells would accept, nor change the start it picks.
TEST_F(FieldCalculatorTest, VoronoiShortcutAgreesWithTheFullCellTest) {
    Platform::SeededRandom random(2024);
    int accepted = 0;
    for (int round = 0; round < 60; ++round) {
        // Grows from 250 to 545 sites; more sites mean smaller cells and fewer chances of a start
        // site.
        const int n = 250 + 5 * round;
        std::vector<Vec2> sites;
        for (int i = 0; i < n; ++i) {
            // Spreads the sites over -2.52 to 2.52, about 0.28 or more from the field's border. A
            // braced list is evaluated left to right, so x is drawn before y and the seed gives
            // the same layouts on each run.
            sites.push_back({static_cast<float>(random.NextDouble() * 5.04 - 2.52),
                             static_cast<float>(random.NextDouble() * 5.04 - 2.52)});
        }
        const LevelModel model = ModelWithSites(sites);
        int first = 0;
        const auto built = calculator.BuildFieldVoronoi(first, model, nullptr);

        // The reference answer takes the long way: clip each cell to the field, then run the
        // clearance test over all of them in site order.
        Platform::VoronoiClipper clipper;
        const auto diagram = Platform::VoronoiCalculator().Compute(sites);
        Polygons cells(sites.size());
        for (int i = 0; i < n; ++i) {
            clipper.ClipSite(diagram, FieldSquare, i, cells[static_cast<std::size_t>(i)]);
        }
        const int expected = FieldCalculator::FindFirstSiteIndexByDistanceToEdge(cells, model);
        ASSERT_EQ(built.has_value(), expected != -1) << "round " << round;
        if (built) {
            EXPECT_EQ(first, expected) << "round " << round;
            ++accepted;
        }
    }
    // Both outcomes occur at these sizes, so the comparison covers both.
    EXPECT_GT(accepted, 5);
    // Out of 60 rounds, the two bounds ask for at least 6 accepted and at least 6 refused.
    EXPECT_LT(accepted, 55);
}

TEST_F(FieldCalculatorTest, SubdivisionBuildersNeedTheirLayoutsShapes) {
    const LevelModel model = ModelWithSites({{0, 0}, {1, 1}});
    // A context left at its defaults, without the layout the rectangular builder asks for; the
    // triangular builder below gets no context at all.
    LevelGenerationContext none;
    int first = 0;
    // EXPECT_THROW looks at the type alone, so the inner handler checks the text and throws again
    // for the macro to see.
    EXPECT_THROW(
        {
            try {
                calculator.BuildFieldRectangularSubdivisions(first, model, &none);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "can't generate level");
                throw;
            }
        },
        std::runtime_error);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Cannot generate rectangular subdivisions without PointDistribution=RectangularSubdivisions");
    EXPECT_THROW(
        {
            try {
                calculator.BuildFieldTriangularSubdivisions(first, model, nullptr);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "can't generate level with this");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(FieldCalculatorTest, ExperimentOneMakesTurnedShapesAroundEverySite) {
    const std::vector<Vec2> sites{{0, 0}, {1, 1}, {-2, 0.5f}, {2.5f, -2.5f}, {0.3f, -1}, {-1, -1}};
    // The builder draws from the shared generator, so this seed decides the shapes. It has to be
    // one that yields both a triangle and a square among the six sites.
    Platform::SharedRandom::InitState(5);
    int first = -1;
    const Polygons shapes = calculator.BuildFieldExperimentOne(first, ModelWithSites(sites));
    // Taken before anything else can draw, to be compared at the end with the state after a known
    // number of draws.
    const auto after = Platform::SharedRandom::GetState();
    EXPECT_EQ(first, 0);
    ASSERT_EQ(shapes.size(), sites.size());
    bool sawTriangle = false;
    bool sawSquare = false;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const auto& shape = shapes[i];
        ASSERT_TRUE(shape.size() == 3 || shape.size() == 4) << i;
        sawTriangle = sawTriangle || shape.size() == 3;
        sawSquare = sawSquare || shape.size() == 4;
        EXPECT_TRUE(Platform::Polygon::ConvexContains(shape, sites[i])) << i;
        for (const Vec2& corner : shape) {
            // Turning a shape around its site keeps its corners' distances, so the bounds, about
            // 0.335 and 0.849, hold at whatever angle was drawn.
            const float d = std::hypot(corner.x - sites[i].x, corner.y - sites[i].y);
            EXPECT_GE(d, 0.3f * 1.118f - 1e-4f) << i; // the nearest corner of the smallest triangle
            EXPECT_LE(d, 0.6f * std::sqrt(2.0f) + 1e-4f) << i;
        }
    }
    EXPECT_TRUE(sawTriangle && sawSquare);
    // Three draws per obstacle, nothing more.
    Platform::SharedRandom::InitState(5);
    for (std::size_t i = 0; i < 3 * sites.size(); ++i) {
        Platform::SharedRandom::Value();
    }
    // An extra or missing draw would leave another state here and shift the random values that
    // come after the build.
    EXPECT_EQ(Platform::SharedRandom::GetState(), after);
}

} // namespace
