/*
 * Checks level generation from the outside: nearly every test builds a small theme, calls
 * LevelModel::GetData with a main seed and a level, and inspects the returned model. The checks
 * cover the hit point totals and their sharing, obstacle counts per layout, replay from a seed,
 * retries and the fallback layout, and where a gift may sit. A fixture starts each test without a
 * running game state and records warnings, which is how the retry tests count failed attempts.
 * Tests that need game state create a GameTestEnvironment themselves and set the progress fields
 * before each build, because a build that places a gift writes its level back into that state.
 * Several tests also seed the shared random generator first and compare its state afterwards,
 * since a build has to leave it as it was.
 */
#include "Model/LevelGeneration/LevelModel.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/Calculate.h"
#include "Game/Collectibles/LevelTheme.h"
#include "Game/Collectibles/LevelThemeDatabase.h"
#include "Game/GameState.h"
#include "Game/Run.h"
#include "Game/Voronoi/FieldCalculator.h"
#include "Library/NumericCasts.h"
#include "Platform/Geometry/Polygon.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using Game::Collectibles::LevelTheme;
using Game::Voronoi::LevelTriangulationType;
using Model::LevelGeneration::LevelHitpointsDistributionType;
using Model::LevelGeneration::LevelModel;
using Model::LevelGeneration::LevelPointDistributionType;
using Model::LevelGeneration::ObstacleModel;
using Platform::SharedRandom;
using Platform::Vec2;

namespace {

// Sets only the fields these tests vary. The two spread bounds default to 0, which gives every
// obstacle an equal share of the hit points, so a test that wants uneven shares has to pass both.
LevelTheme Theme(LevelPointDistributionType layout, LevelTriangulationType triangulation, float factor = 1.0f,
                 LevelHitpointsDistributionType hitpoints = LevelHitpointsDistributionType::Default,
                 float spreadMin = 0.0f, float spreadMax = 0.0f) {
    LevelTheme::Definition d;
    d.Title = "test";
    d.PointDistributionType = layout;
    d.TriangulationType = triangulation;
    d.NumObstaclesFactor = factor;
    d.HitpointsDistributionType = hitpoints;
    d.RandomHitpointSpreadMin = spreadMin;
    d.RandomHitpointSpreadMax = spreadMax;
    return LevelTheme(std::move(d));
}

// The plain case for tests that don't care about the theme: scattered sites, Voronoi cells, count
// factor 1 and no hit point spread.
const LevelTheme VoronoiTheme = Theme(LevelPointDistributionType::Random, LevelTriangulationType::Voronoi);

// Blockers are left out because they come on top of the count a level asks for, as with the ring
// layout. Compare ObstacleModels.size() when blockers should count too.
int RegularCount(const LevelModel& model) {
    int n = 0;
    for (const ObstacleModel& o : model.ObstacleModels) {
        n += o.IsBlocker ? 0 : 1;
    }
    return n;
}

// Returns the index of the first gift, or -1 when the level has none. Callers that need a gift off
// obstacle 0 can therefore test both at once with "greater than 0".
int GiftIndex(const LevelModel& model) {
    for (std::size_t i = 0; i < model.ObstacleModels.size(); ++i) {
        if (model.ObstacleModels[i].IsGift) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Captures warnings and keeps any running state out of the builds.
class LevelModelTest : public testing::Test {
protected:
    void SetUp() override {
        // With no state set, a build cannot place a gift. Tests about gifts create their
        // environment after this call.
        Game::Run::Switch(nullptr);
        // The sink holds a pointer to this fixture, so it has to be removed in TearDown before the
        // fixture is destroyed; a later log line would otherwise write into a dead vector.
        Platform::Log::SetSinkForTests([this](Platform::Log::LogType type, std::string_view line) {
            if (type == Platform::Log::LogType::Warning) {
                // Builds a string of its own from the view, so the stored text does not depend on
                // the logger's buffer after the call.
                warnings.emplace_back(line);
            }
        });
    }
    void TearDown() override { Platform::Log::SetSinkForTests(nullptr); }

    // Counts recorded warnings that contain the text anywhere in the line, so a test can match on
    // a stable part of a message. A line counts once even if the text occurs in it twice.
    int Count(std::string_view text) const {
        return static_cast<int>(std::count_if(warnings.begin(), warnings.end(),
                                              [&](const std::string& w) { return w.find(text) != std::string::npos; }));
    }

    // Grows over the whole test. A test that counts the warnings of one particular build has to
    // clear it before that build.
    std::vector<std::string> warnings;
};

TEST_F(LevelModelTest, TotalHitpointsByLevel) {
    struct Case {
        int level;
        double total;
    };
    // Level 10 stands out from its neighbours: 200, against 100 at level 9 and 168 at level 11.
    // The total is therefore not meant to rise at every step.
    const Case cases[] = {
        {1, 6},
        {2, 12},
        {3, 18},
        {4, 30},
        {5, 42},
        {6, 54},
        {7, 76},
        {8, 88},
        {9, 100},
        {10, 200},
        {11, 168},
        {20, 2338},
        {100, 9809156842},
        {101, 1172909429}, // a new band starts lower
        {2001, 3.0661857253635996e+116},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(LevelModel::GetTotalHitpoints(c.level), c.total) << c.level;
    }
    EXPECT_LT(LevelModel::GetTotalHitpoints(101), LevelModel::GetTotalHitpoints(100));
    // Past about level 5,300 the power leaves the double range; the total stays finite so obstacles can break.
    for (const int level : {5400, 6000, 10000}) {
        // An exact comparison, as the total is held at one fixed ceiling here. An infinite total
        // would make every share infinite, and no amount of damage would use it up.
        EXPECT_EQ(LevelModel::GetTotalHitpoints(level), 1e308) << level;
    }
}

TEST_F(LevelModelTest, ObstacleCountByLevelAndLayout) {
    struct Case {
        const char* name;
        int level;
        LevelPointDistributionType layout;
        LevelTriangulationType triangulation;
        float factor;
        int count;
    };
    using L = LevelPointDistributionType;
    using T = LevelTriangulationType;
    // Levels divisible by 10 give 41 obstacles whatever the factor: level 30 with factor 0.5 still
    // has 41. The squares layout goes by its own grid instead, 5 x 5 at level 10 and 8 x 8 at
    // level 20.
    const Case cases[] = {
        {"level 7", 7, L::Random, T::Voronoi, 1.0f, 7},
        {"factor 1.5 at level 23", 23, L::Random, T::Voronoi, 1.5f, 13},
        {"every 10th level", 10, L::GridEqualSpread, T::Voronoi, 1.0f, 41},
        {"every 10th level, rings", 30, L::ConcentricCircles, T::Voronoi, 0.5f, 41},
        {"rings at 17", 17, L::ConcentricCircles, T::Voronoi, 1.0f, 16},
        {"rings at 475", 475, L::ConcentricCircles, T::ExperimentOne, 1.0f, 59},
        {"squares replace the count", 20, L::LotsaSquares, T::Voronoi, 1.0f, 64},
        {"squares at 10", 10, L::LotsaSquares, T::ExperimentOne, 1.0f, 25},
        // A factor that would leave one obstacle (or none) still gives two.
        {"tiny factor", 15, L::Random, T::Voronoi, 0.1f, 2},
        {"tiny factor, triangles", 3, L::TriangularSubdivisions, T::TriangularSubdivisions, 0.1f, 2},
    };
    for (const Case& c : cases) {
        const LevelModel model = LevelModel::GetData(1234, c.level, Theme(c.layout, c.triangulation, c.factor));
        EXPECT_EQ(RegularCount(model), c.count) << c.name;
        // Polygons and models are parallel lists that share an index, and here blockers do count
        // on both sides.
        EXPECT_EQ(model.ObstaclePolygons.size(), model.ObstacleModels.size()) << c.name;
        for (const ObstacleModel& o : model.ObstacleModels) {
            // Matters most for the rows with two obstacles, where the share is the total divided
            // by n - 1 = 1; a count of one would divide by zero.
            EXPECT_TRUE(std::isfinite(o.Hitpoints)) << c.name;
        }
    }
}

TEST_F(LevelModelTest, WithoutSpreadEveryObstacleHoldsOneShare) {
    const LevelModel model = LevelModel::GetData(99, 7, VoronoiTheme);
    ASSERT_EQ(model.ObstacleModels.size(), 7u);
    EXPECT_EQ(model.TotalHitpoints, 76.0);
    for (const ObstacleModel& o : model.ObstacleModels) {
        // The start cell is not there to be broken, so the total is split over n - 1 obstacles: 76
        // / 6, about 12.67. All seven obstacles still carry that value, the start cell included,
        // so their sum is larger than the total.
        EXPECT_DOUBLE_EQ(o.Hitpoints, 76.0 / 6.0);
        // The loop variable refers to an element inside the vector, so subtracting the vector's
        // start gives its index. A copy in the loop header would break this.
        EXPECT_EQ(o.Polygons, model.ObstaclePolygons[static_cast<std::size_t>(&o - model.ObstacleModels.data())]);
    }
    EXPECT_DOUBLE_EQ(model.ObstacleMaxHitpoints, 76.0 / 6.0);
    // The first attempt's seed is the main seed plus the level, 106 here. A different value would
    // mean that a retry took place.
    EXPECT_EQ(model.Seed, 99 + 7);
    EXPECT_EQ(model.FirstSitePosition, model.ObstacleModels[static_cast<std::size_t>(model.FirstSiteIndex)].Vector);
}

TEST_F(LevelModelTest, SpreadsShareOutTheLevel) {
    using H = LevelHitpointsDistributionType;
    for (const H type : {H::Default, H::Circular, H::ObstacleArea, H::DistanceToLine}) {
        const LevelTheme theme =
            Theme(LevelPointDistributionType::GridEqualSpread, LevelTriangulationType::Voronoi, 1.0f, type, 0.3f, 0.9f);
        // None of these levels is divisible by 10, so the obstacle count follows the ordinary rule
        // rather than the fixed 41.
        for (const int level : {23, 57, 131}) {
            const LevelModel model = LevelModel::GetData(5, level, theme);
            const int n = RegularCount(model);
            double sum = 0.0;
            double max = 0.0;
            for (int i = 0; i < n; ++i) {
                // Reads the first n entries as the regular obstacles, which holds as long as
                // blockers, if there are any, come after them in the list.
                const double hp = model.ObstacleModels[static_cast<std::size_t>(i)].Hitpoints;
                EXPECT_GT(hp, 0.0);
                sum += hp;
                max = std::max(max, hp);
            }
            // The default spread moves shares between obstacles; the weighted ones share out the whole total.
            const double expected = type == H::Default ? model.TotalHitpoints / (n - 1) * n : model.TotalHitpoints;
            // Compares a ratio with 1, so one tolerance works for level 23 and level 131 although
            // their totals differ greatly in size.
            EXPECT_NEAR(sum / expected, 1.0, 1e-5) << static_cast<int>(type) << " level " << level;
            // The recorded maximum never drops below an equal share, even if the spread leaves
            // every single obstacle under it.
            EXPECT_DOUBLE_EQ(model.ObstacleMaxHitpoints, std::max(max, model.TotalHitpoints / (n - 1)));
            if (type == H::ObstacleArea) {
                const auto& o = model.ObstacleModels;
                // With shares by area, hit points per unit of area must be the same everywhere.
                // Obstacle 0 supplies the reference and the others are divided by it, so each
                // quotient should be 1.
                const double ratio0 = o[0].Hitpoints / Platform::Polygon::Area(o[0].Polygons);
                for (int i = 1; i < n; ++i) {
                    EXPECT_NEAR(o[static_cast<std::size_t>(i)].Hitpoints /
                                    Platform::Polygon::Area(o[static_cast<std::size_t>(i)].Polygons) / ratio0,
                                1.0, 1e-4);
                }
            }
        }
    }
}

// One spread bound of 0 means no spread at all.
TEST_F(LevelModelTest, OneZeroSpreadBoundLeavesEqualShares) {
    // Asks for shares by area on purpose: if the zero bound were ignored, cells of different size
    // would get different hit points and the comparison would fail.
    const LevelModel model =
        LevelModel::GetData(5, 23,
                            Theme(LevelPointDistributionType::Random, LevelTriangulationType::Voronoi, 1.0f,
                                  LevelHitpointsDistributionType::ObstacleArea, 0.0f, 0.9f));
    for (const ObstacleModel& o : model.ObstacleModels) {
        EXPECT_DOUBLE_EQ(o.Hitpoints, model.TotalHitpoints / (RegularCount(model) - 1));
    }
}

// Compares floating-point values exactly, because the same seed must replay the same arithmetic.
// The size check comes first so that the loop can index both lists.
bool SameLevel(const LevelModel& a, const LevelModel& b) {
    if (a.ObstacleModels.size() != b.ObstacleModels.size() || a.FirstSiteIndex != b.FirstSiteIndex ||
        a.Seed != b.Seed || a.TotalHitpoints != b.TotalHitpoints || a.ObstacleMaxHitpoints != b.ObstacleMaxHitpoints) {
        return false;
    }
    for (std::size_t i = 0; i < a.ObstacleModels.size(); ++i) {
        const ObstacleModel& p = a.ObstacleModels[i];
        const ObstacleModel& q = b.ObstacleModels[i];
        // A gift or blocker that changes place makes the levels differ even when all shapes match.
        if (!(p.Vector == q.Vector) || p.Hitpoints != q.Hitpoints || p.GradientValue != q.GradientValue ||
            p.Polygons != q.Polygons || p.IsGift != q.IsGift || p.IsBlocker != q.IsBlocker) {
            return false;
        }
    }
    return true;
}

// The order of this list is part of the pinned test below, which pairs its entries with
// fingerprints by index. Insert or reorder a theme here and the fingerprints have to move with it.
std::vector<LevelTheme> OneThemePerLayout() {
    using L = LevelPointDistributionType;
    using T = LevelTriangulationType;
    using H = LevelHitpointsDistributionType;
    return {
        Theme(L::Random, T::Voronoi, 1.0f, H::Default, 0.2f, 0.6f),
        Theme(L::GridEqualSpread, T::Voronoi, 1.0f, H::Circular, 0.1f, 0.1f),
        Theme(L::RectangularSubdivisions, T::RectangularSubdivisions, 1.0f, H::ObstacleArea, 0.1f, 0.1f),
        Theme(L::TriangularSubdivisions, T::TriangularSubdivisions, 1.0f, H::DistanceToLine, 0.1f, 0.1f),
        Theme(L::ConcentricCircles, T::Voronoi),
        Theme(L::LotsaSquares, T::ExperimentOne, 1.0f, H::Default, 0.5f, 1.0f),
    };
}

TEST_F(LevelModelTest, SameSeedLevelAndThemeGiveTheSameLevelAndLeaveTheGeneratorAlone) {
    SharedRandom::InitState(4242);
    // Takes one draw so that the state to be preserved is not simply a freshly seeded one.
    SharedRandom::Value();
    const auto outside = SharedRandom::GetState();
    for (const LevelTheme& theme : OneThemePerLayout()) {
        // Level 10 brings in the fixed count of every 10th level, and 2501 brings in large counts,
        // where attempts can fail and be retried.
        for (const int level : {1, 10, 37, 2501}) {
            const LevelModel a = LevelModel::GetData(777, level, theme);
            // Checked straight after the first build, before another one could hide a change.
            EXPECT_EQ(SharedRandom::GetState(), outside);
            const LevelModel b = LevelModel::GetData(777, level, theme);
            EXPECT_TRUE(SameLevel(a, b)) << static_cast<int>(theme.PointDistributionType()) << " level " << level;
            // The neighbouring main seed must give a different level. Without this, a generator
            // that ignored its seed would pass the test.
            EXPECT_FALSE(SameLevel(a, LevelModel::GetData(778, level, theme)));
        }
    }
    // The attempt counter has to be back at zero between builds, or the next level would start
    // with some of its retries used up.
    EXPECT_EQ(LevelModel::CircuitBreaker(), 0);
}

// Levels are rebuilt from their seed at every start, so a released layout may never change: these figures are
// what the generator gave when it was released.
TEST_F(LevelModelTest, PinnedFingerprintsPerLayout) {
    struct Fingerprint {
        int obstacles;
        int firstSite;
        long areaSum;       // 1000 x the summed polygon areas
        long firstAreas[3]; // 1000 x the areas of polygons 0 to 2
        double hitpoints1;  // obstacle 1
        double maxHitpoints;
    };
    // Rows follow the order of OneThemePerLayout. Five rows sum to 31360, which is 1000 x 5.6 x
    // 5.6: their polygons tile the whole field. In the ring row both hit point figures agree,
    // because that theme has no spread.
    const Fingerprint pinned[] = {
        {22, 2, 31360, {1009, 494, 1791}, 1099503071477.6926, 1742241964325.28},
        {22, 0, 31360, {1628, 1220, 1261}, 395792484465.24976, 3236306684715.8198},
        {22, 0, 31360, {2933, 1746, 2083}, 1290918874845.3669, 2168450954617.9556},
        {22, 0, 31360, {980, 1960, 1960}, 1232351267224.0146, 1884274685785.6255},
        {36, 0, 31360, {469, 390, 390}, 799481065170.44824, 799481065170.44824},
        // Loose shapes overlap and leave the field, so their areas add up to more than the field's.
        {144, 0, 82080, {1125, 694, 1424}, 209189111945.24225, 322974517357.17731},
    };
    const std::vector<LevelTheme> themes = OneThemePerLayout();
    for (std::size_t t = 0; t < themes.size(); ++t) {
        const LevelModel model = LevelModel::GetData(20240601, 157, themes[t]);
        // The obstacle count includes blockers, unlike RegularCount. The two zeroed area entries
        // are filled in by the loop below.
        Fingerprint got{static_cast<int>(model.ObstacleModels.size()),
                        model.FirstSiteIndex,
                        0,
                        {0, 0, 0},
                        model.ObstacleModels[1].Hitpoints,
                        model.ObstacleMaxHitpoints};
        double sum = 0.0;
        for (std::size_t i = 0; i < model.ObstaclePolygons.size(); ++i) {
            const double area = Platform::Polygon::Area(model.ObstaclePolygons[i]);
            sum += area;
            if (i < 3) {
                // Rounding to a thousandth lets tiny floating-point differences in an area pass,
                // while a cell that really changed shape is still noticed.
                got.firstAreas[i] = std::lround(area * 1000.0);
            }
        }
        got.areaSum = std::lround(sum * 1000.0);
        const Fingerprint& p = pinned[t];
        EXPECT_EQ(got.obstacles, p.obstacles) << t;
        EXPECT_EQ(got.firstSite, p.firstSite) << t;
        EXPECT_EQ(got.areaSum, p.areaSum) << t;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got.firstAreas[i], p.firstAreas[i]) << t << " polygon " << i;
        }
        EXPECT_DOUBLE_EQ(got.hitpoints1, p.hitpoints1) << t;
        EXPECT_DOUBLE_EQ(got.maxHitpoints, p.maxHitpoints) << t;
    }
}

TEST_F(LevelModelTest, FailedAttemptRetriesWithTheNextSeed) {
    // Random sites at N = 257 fail the start-cell test now and then: find a main seed whose first attempt fails.
    const int level = 2501;
    for (int32_t mainSeed = 1; mainSeed < 200; ++mainSeed) {
        // The warnings of the previous main seed must go, or the retry count below would add up
        // over several seeds.
        warnings.clear();
        SharedRandom::InitState(8);
        const auto outside = SharedRandom::GetState();
        const LevelModel model = LevelModel::GetData(mainSeed, level, VoronoiTheme);
        // Checked for every seed tried, so it covers builds with and without a retry.
        EXPECT_EQ(SharedRandom::GetState(), outside);
        EXPECT_EQ(LevelModel::CircuitBreaker(), 0);
        const int retries = Count("RandomPointGeneration failed, retrying with different seed.");
        // Skips seeds that succeed at once, as well as those that use up every attempt and end in
        // the fallback, whose seed does not follow the retry formula.
        if (retries == 0 || retries >= LevelModel::MaxAttempts) {
            continue;
        }
        // Each retry's seed is the failed seed + 1 + level.
        EXPECT_EQ(model.Seed, mainSeed + level + retries * (level + 1));
        return;
    }
    // Reached only if no seed qualified. The test then fails instead of passing without having
    // checked a retry.
    FAIL() << "no main seed needed a retry";
}

TEST_F(LevelModelTest, LevelNoAttemptCanLayOutFallsBackToPlainCellsAroundTheCentre) {
    // Triangle cuts of about 300 triangles never leave one with room for the start.
    const LevelTheme theme =
        Theme(LevelPointDistributionType::TriangularSubdivisions, LevelTriangulationType::TriangularSubdivisions);
    SharedRandom::InitState(8);
    const auto outside = SharedRandom::GetState();
    const LevelModel model = LevelModel::GetData(31, 3001, theme);
    EXPECT_EQ(SharedRandom::GetState(), outside);
    EXPECT_EQ(LevelModel::CircuitBreaker(), 0);
    EXPECT_EQ(Count("RandomPointGeneration failed"), LevelModel::MaxAttempts);
    EXPECT_EQ(Count("plain Voronoi cells"), 1);
    // The fallback goes back to the seed of the first attempt, 3032, and not to that of the last
    // failed one. The result therefore depends only on the main seed and the level.
    EXPECT_EQ(model.Seed, 31 + 3001);
    EXPECT_EQ(model.FirstSiteIndex, 0);
    EXPECT_EQ(model.FirstSitePosition, (Vec2{0, 0}));
    EXPECT_EQ(RegularCount(model), 307);
    // The fallback keeps the other sites away from the centre, so cell 0 has room around the start
    // point. The distance is measured from the origin to the nearest edge of that cell.
    EXPECT_GT(Game::Voronoi::FieldCalculator::ShortestDistanceToEdge(model.ObstaclePolygons[0], {0, 0}), 0.198f);
    // The next build of another level gets its retries again.
    warnings.clear();
    // The model is not needed, only its warnings: a full set of failures shows that this build was
    // given all its attempts.
    LevelModel::GetData(32, 3001, theme);
    EXPECT_EQ(Count("RandomPointGeneration failed"), LevelModel::MaxAttempts);
}

TEST_F(LevelModelTest, ThemeDataErrorIsPassedOnAndStillRestoresTheGenerator) {
    SharedRandom::InitState(8);
    const auto outside = SharedRandom::GetState();
    // Scattered points carry no rectangles for the triangulation to use. Such a mismatch is an
    // error in the theme, so it is thrown to the caller instead of being retried with other seeds.
    EXPECT_THROW(LevelModel::GetData(
                     1, 5, Theme(LevelPointDistributionType::Random, LevelTriangulationType::RectangularSubdivisions)),
                 std::runtime_error);
    // The state has to come back on the way out through an exception too, not only after a normal
    // return.
    EXPECT_EQ(SharedRandom::GetState(), outside);
    EXPECT_EQ(LevelModel::CircuitBreaker(), 0);
}

TEST_F(LevelModelTest, MainSeedZeroTakesTheClock) {
    Fakes::GameTestEnvironment env;
    // The clock of the environment is wanted here, but not a running state.
    Game::Run::Switch(nullptr);
    // The seed is the low 32 bits of the clock plus 17. The addition wraps because those bits can
    // lie anywhere in the int32 range, where a plain signed overflow would be undefined.
    const int32_t fromClock = Library::WrappingAdd(Library::LowBits32(Fakes::GameTestEnvironment::Now), 17);
    EXPECT_EQ(LevelModel::GetData(0, 3, VoronoiTheme).Seed, Library::WrappingAdd(fromClock, 3));
    env.Clock.Advance(1.0);
    // One second later the main seed is one higher, so fromClock + 1 + 3 gives the 4.
    EXPECT_EQ(LevelModel::GetData(0, 3, VoronoiTheme).Seed, Library::WrappingAdd(fromClock, 4));
}

// The progress indicator is damage per second x 1000 / the level's total: set the total to get the wanted value.
void SetProgressIndicator(Game::GameState& state, double indicator) {
    state.CurrentLevelState.TotalHitpoints = Game::Calculate::OfflineDamagePerSecond() * 1000.0 / indicator;
}

TEST_F(LevelModelTest, GiftCadenceByDistanceAndProgress) {
    Fakes::GameTestEnvironment env;
    Game::GameState& state = env.State();
    // With no damage the indicator would be 0 whatever total is set, and the table below would
    // test nothing.
    ASSERT_GT(Game::Calculate::OfflineDamagePerSecond(), 0.0);
    struct Case {
        const char* name;
        int maxLevel;
        int lastGift;
        int level;
        double indicator;
        bool gift;
    };
    // The rows at 1.1 mark the edge of one waiting time: 111 - 100 = 11 levels is refused, 112 -
    // 100 = 12 is granted. The granted rows have an indicator above 1, so their outcome does not
    // depend on the draw.
    const Case cases[] = {
        {"too early in the run", 500, 0, 149, 5.0, false}, // 0.2 x 500 + 50 > 149
        {"far ahead of the level", 0, 100, 124, 1.3, false},
        {"ahead, gift 11 levels ago", 0, 100, 111, 1.1, false},
        {"a little ahead, gift 6 levels ago", 0, 100, 106, 0.61, false},
        {"at pace, gift 2 levels ago", 0, 100, 102, 0.36, false},
        {"behind, gift last level", 0, 100, 101, 0.21, false},
        {"strongly ahead after 25 levels", 0, 100, 125, 3.0, true}, // 1 - PI < 0: every draw wins
        {"ahead, gift 12 levels ago", 0, 100, 112, 1.1, true},
    };
    for (const Case& c : cases) {
        // Each row sets all three inputs, so no row depends on the one before it.
        state.MaxLevelReached = c.maxLevel;
        state.LastGiftObstacleLevel = c.lastGift;
        SetProgressIndicator(state, c.indicator);
        EXPECT_EQ(LevelModel::ShouldHaveGiftObstacle(c.level), c.gift) << c.name;
    }
    Game::Run::Switch(nullptr);
    // Without a state there is nothing to judge progress by, so the answer is no even at a high
    // level.
    EXPECT_FALSE(LevelModel::ShouldHaveGiftObstacle(500));
}

TEST_F(LevelModelTest, GiftPickSkipsObstacleZeroAndTheStartCell) {
    struct Case {
        int n;
        int firstSite;
        std::set<int> picks;
    };
    // With n = 5 and the start at 3, indices 0 and 3 drop out and 1, 2 and 4 remain. When the
    // start is at 0 only one index drops out. If nothing remains, as with n = 2 and the start at
    // 1, the result is -1.
    const Case cases[] = {
        {7, 0, {1, 2, 3, 4, 5, 6}},
        {5, 3, {1, 2, 4}},
        {3, 1, {2}},
        {3, 2, {1}},
        {2, 1, {-1}},
        {2, 0, {1}},
        {1, 0, {-1}},
    };
    SharedRandom::InitState(12);
    for (const Case& c : cases) {
        std::set<int> seen;
        // Repeats the draw so that the set holds every index that can come up, which catches
        // missing picks as well as forbidden ones. There are at most six candidates, and the fixed
        // seed gives the same draws in each run.
        for (int draw = 0; draw < 200; ++draw) {
            seen.insert(LevelModel::PickGiftIndex(c.n, c.firstSite));
        }
        EXPECT_EQ(seen, c.picks) << "n " << c.n << " start " << c.firstSite;
    }
}

TEST_F(LevelModelTest, GiftIsNeverTheStartCellNorObstacleZero) {
    Fakes::GameTestEnvironment env;
    Game::GameState& state = env.State();
    int startNotZero = 0;
    for (int32_t seed = 1; seed <= 30; ++seed) {
        // The previous build stored 2501 as the last gift level. Without the reset, the next seed
        // would count as a rebuild of that level and skip the roll.
        state.LastGiftObstacleLevel = 0;
        // An indicator of 3 puts the winning threshold below zero, so every seed yields a gift and
        // the test can look at its place.
        SetProgressIndicator(state, 3.0);
        const LevelModel model = LevelModel::GetData(seed, 2501, VoronoiTheme);
        const int gift = GiftIndex(model);
        ASSERT_GT(gift, 0) << seed;
        EXPECT_NE(gift, model.FirstSiteIndex) << seed;
        EXPECT_LT(gift, RegularCount(model));
        EXPECT_EQ(state.LastGiftObstacleLevel, 2501);
        // Counts the levels whose start is not obstacle 0. Only there does the start cell check
        // add anything to the check against index 0, and the expectation after the loop makes sure
        // there were enough of them.
        startNotZero += model.FirstSiteIndex != 0 ? 1 : 0;
    }
    EXPECT_GT(startNotZero, 5);
}

// The gift of a level stays where it was when the level is rebuilt (restart, event switch, offline look-up), even
// when the progress indicator has changed so that a fresh roll would refuse it.
TEST_F(LevelModelTest, RebuildKeepsTheGiftOnTheSameObstacle) {
    Fakes::GameTestEnvironment env;
    Game::GameState& state = env.State();
    const LevelTheme themes[] = {
        VoronoiTheme, Theme(LevelPointDistributionType::LotsaSquares, LevelTriangulationType::ExperimentOne)};
    for (const LevelTheme& theme : themes) {
        for (int32_t seed = 1; seed <= 10; ++seed) {
            // Makes the first build a real roll. It then stores 301, and the builds in the inner
            // loop find their own level recorded there.
            state.LastGiftObstacleLevel = 0;
            SetProgressIndicator(state, 3.0);
            const int first = GiftIndex(LevelModel::GetData(seed, 301, theme));
            ASSERT_GT(first, 0);
            ASSERT_EQ(state.LastGiftObstacleLevel, 301);
            for (const double indicator : {0.0001, 0.3, 1.0, 10.0}) {
                // At 0.0001 a fresh roll would refuse the gift. That it stays shows the stored
                // level decides on a rebuild, not the indicator.
                SetProgressIndicator(state, indicator);
                EXPECT_EQ(GiftIndex(LevelModel::GetData(seed, 301, theme)), first) << seed << " pi " << indicator;
            }
            // Without a running game there is no gift to keep.
            const auto saved = Game::GameState::Instance;
            Game::Run::Switch(nullptr);
            EXPECT_EQ(GiftIndex(LevelModel::GetData(seed, 301, theme)), -1);
            Game::Run::Switch(saved);
        }
    }
}

// Every authored theme gives a playable level on a sample of levels up to 10,000: an obstacle that can be broken
// (regular, not the start cell, finite hit points) and a start site inside the field and inside its own cell.
TEST_F(LevelModelTest, EveryAuthoredThemeIsPlayableAcrossTheLevels) {
    const std::filesystem::path root = Platform::Resources::Root();
    // The root is shared by everything that loads resources, so it points to the real assets only
    // for the load and is put back right after.
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    const auto db = Game::Collectibles::LevelThemeDatabase::Load();
    Platform::Resources::SetRoot(root);
    // Includes levels on both sides of a step, such as 10 and 11 or 100 and 101, and very high
    // ones where obstacles are many and small.
    const int levels[] = {1, 2, 3, 7, 10, 11, 49, 100, 101, 475, 1001, 2501, 5001, 9999, 10000};
    int themeNumber = 0;
    for (const auto& entry : db.Entries()) {
        for (const LevelTheme& theme : entry.LevelThemeModel().LevelThemes()) {
            ++themeNumber;
            for (const int level : levels) {
                // Each theme gets its own main seed, 1001 for the first, so a failure can be
                // rebuilt from the theme's position and the level.
                const LevelModel model = LevelModel::GetData(1000 + themeNumber, level, theme);
                const std::string where = entry.Id() + " \"" + theme.Title() + "\" level " + std::to_string(level);
                ASSERT_EQ(model.ObstaclePolygons.size(), model.ObstacleModels.size()) << where;
                int breakable = 0;
                for (std::size_t i = 0; i < model.ObstacleModels.size(); ++i) {
                    const ObstacleModel& o = model.ObstacleModels[i];
                    ASSERT_GE(o.Polygons.size(), 3u) << where;
                    // The start cell does not count as breakable although it carries hit points,
                    // since the level begins with that cell open.
                    if (!o.IsBlocker && static_cast<int>(i) != model.FirstSiteIndex && o.Hitpoints > 0.0 &&
                        std::isfinite(o.Hitpoints)) {
                        ++breakable;
                    }
                }
                EXPECT_GT(breakable, 0) << where;
                const Vec2 start = model.FirstSitePosition;
                // 2.8 is half the field's width of 5.6, with the origin at its centre.
                EXPECT_TRUE(std::fabs(start.x) < 2.8f && std::fabs(start.y) < 2.8f) << where;
                EXPECT_FALSE(model.ObstacleModels[static_cast<std::size_t>(model.FirstSiteIndex)].IsBlocker) << where;
                // Being inside the field is not enough: the site must also lie in the polygon
                // stored under the same index, which ties the two lists together.
                EXPECT_TRUE(Platform::Polygon::ConvexContains(
                    model.ObstaclePolygons[static_cast<std::size_t>(model.FirstSiteIndex)], start))
                    << where;
            }
        }
    }
}

} // namespace
