/*
 * Breaks obstacles up through the effects controller and examines the fragments that come out:
 * whether there are any, what area they cover, their colour, movement and end. Each test makes its
 * obstacles from plain squares, calls BreakUpObstacle and then lets time run until the fragments
 * are gone, which keeps one round from mixing with the next. Cells and colours are drawn at
 * random, so the checks use ranges and repeated rounds instead of exact values.
 */
#include "RenderFixture.h"

#include "Game/ObstacleExplosion.h"
#include "Game/Voronoi/FieldCalculator.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace RenderTests {
namespace {

using Game::Collectibles::Gradient;
using Platform::Vec2;

// Corners run counter-clockwise from the lower left, the order that Inside depends on. Side 1
// around the origin gives corners at plus and minus 0.5.
std::vector<Vec2> Square(Vec2 centre, float side) {
    const float h = side / 2.0f;
    return {{centre.x - h, centre.y - h},
            {centre.x + h, centre.y - h},
            {centre.x + h, centre.y + h},
            {centre.x - h, centre.y + h}};
}

bool Inside(const std::vector<Vec2>& convex, Vec2 p) {
    // Counter-clockwise polygon: every edge has p on its left (or on it).
    for (std::size_t i = 0; i < convex.size(); ++i) {
        const Vec2 a = convex[i];
        const Vec2 b = convex[(i + 1) % convex.size()];
        // The cross product is negative when p lies right of the edge. For the edge (0,0) to (1,0)
        // and p at (0.5,0.2) it is 0.2, so p is inside. The small margin lets points on the border
        // pass despite rounding.
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -1e-4f) {
            return false;
        }
    }
    return true;
}

// Obstacles broken up straight through the effects controller, on a level of hand-made polygons; the colour
// gradient runs from black to white, so a fragment's red channel is its colour time.
class BreakUpTest : public RenderFixture {
protected:
    void SetUp() override { Build(false); }

    const Game::Obstacle& MakeObstacle(std::vector<Vec2> polygon, bool gift = false) {
        Model::LevelGeneration::ObstacleModel model;
        model.Vector = {0.0f, 0.0f};
        for (const Vec2& p : polygon) {
            // Adds up to the mean of the corners, which for a square is its centre. With no
            // corners the loop does not run, so nothing is divided by zero and the site stays at
            // the origin.
            model.Vector = model.Vector + p * (1.0f / static_cast<float>(polygon.size()));
        }
        model.IsGift = gift;
        model.Hitpoints = 1.0;
        model.Polygons = polygon;
        // Taken before the push, so it is the place the new polygon will have in the level's list,
        // by which a break-up finds it.
        const int index = static_cast<int>(Level.ObstaclePolygons.size());
        Level.ObstaclePolygons.push_back(polygon);
        Level.ObstacleModels.push_back(model);
        auto& obstacle = Loop.GetScene().CreateObject("Obstacle").AddComponent<Game::Obstacle>();
        obstacle.Setup(nullptr, nullptr);
        obstacle.Initialize(index, model, Grey, 1.0, 1.0, {});
        return obstacle;
    }

    // Plain pointers to objects that the controller owns. The list covers fragments in flight,
    // while a pointer taken earlier can still be read after its fragment has ended.
    std::vector<Game::ObstacleExplosion*> Fragments() {
        std::vector<Game::ObstacleExplosion*> out;
        for (const auto& f : Effects().Fragments()) {
            out.push_back(f.get());
        }
        return out;
    }

    Gradient Grey{{{0.0f, {0.0f, 0.0f, 0.0f, 1.0f}}, {1.0f, {1.0f, 1.0f, 1.0f, 1.0f}}}, {}};
    Model::LevelGeneration::LevelModel Level;
};

TEST_F(BreakUpTest, ObstaclesTooSmallMissingOrOutsideTheLevelVanishWithoutFragmentsOrDraws) {
    struct Case {
        const char* name;
        std::vector<Vec2> polygon;
        bool indexOutside;
        bool batterySaver;
        bool fragments;
    };
    // Squaring this side gives an area of 0.029, which is too small, while the 0.2 square has 0.04
    // and breaks. The limit lies between the two.
    const float side0029 = std::sqrt(0.029f);
    const std::vector<Case> cases = {
        {"area 0.029", Square({0.0f, 0.0f}, side0029), false, false, false},
        {"no polygon", {}, false, false, false},
        {"index past the polygon list", Square({0.0f, 0.0f}, 1.0f), true, false, false},
        {"battery saver on", Square({0.0f, 0.0f}, 1.0f), false, true, false},
        {"area 0.04", Square({0.0f, 0.0f}, 0.2f), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every round, so the case after the battery saver one runs with it off again.
        Game::BatterySaverController::Instance->IsOn = c.batterySaver;
        const Game::Obstacle& obstacle = MakeObstacle(c.polygon);
        if (c.indexOutside) {
            // With the last polygon gone, the obstacle's index equals the list size, one past the
            // end.
            Level.ObstaclePolygons.pop_back();
        }
        const auto before = Platform::SharedRandom::GetState();
        const int out = Effects().ActiveFragments();
        Effects().BreakUpObstacle(obstacle, 1.0f, Level, false);
        EXPECT_EQ(Effects().ActiveFragments() > out, c.fragments);
        // Refusals have to come before the first random draw, because the sequence is shared and
        // would otherwise shift for later users.
        EXPECT_EQ(Platform::SharedRandom::GetState() == before, !c.fragments);
    }
}

TEST_F(BreakUpTest, FragmentsTileTheObstacleAndStartAtItsSite) {
    // The area is 1.2 * 1.2 = 1.44, the figure used in the checks below.
    const std::vector<Vec2> polygon = Square({1.0f, -0.5f}, 1.2f);
    // The cells differ from one break-up to the next, so a single round would prove little.
    for (int round = 0; round < 20; ++round) {
        const Game::Obstacle& obstacle = MakeObstacle(polygon);
        Effects().BreakUpObstacle(obstacle, 1.0f, Level, false);
        const auto fragments = Fragments();
        ASSERT_GE(fragments.size(), 1U);
        ASSERT_LE(fragments.size(), 10U);
        float area = 0.0f;
        for (const Game::ObstacleExplosion* fragment : fragments) {
            EXPECT_EQ(fragment->Position(), obstacle.SitePosition());
            std::vector<Vec2> cell;
            for (const Vec2& p : fragment->Mesh()) {
                // Mesh points are relative to the fragment, so its position is added to get back
                // to level coordinates.
                cell.push_back(p + fragment->Position());
                EXPECT_TRUE(Inside(polygon, cell.back()));
            }
            area += Game::Voronoi::FieldCalculator::CalculateArea(cell);
        }
        // Cells below 0.01 are left out: at most ten of them are missing.
        EXPECT_LE(area, 1.44f + 1e-3f);
        // Ten missing cells of at most 0.01 each leave at least 1.34.
        EXPECT_GE(area, 1.44f - 10 * 0.01f);
        // Longer than a plain fragment lasts, so the next round sees its own fragments alone.
        RunSeconds(1.7);
        EXPECT_EQ(Effects().ActiveFragments(), 0);
    }
}

TEST_F(BreakUpTest, ColourTimesFollowTheHitPointsBeforeTheKillUnicolourAndGift) {
    struct Case {
        const char* name;
        float fraction;
        bool unicolor;
        bool gift;
        float low;
        float high;
    };
    // The times reach from 0 up to the share of hit points left, with a floor for weak obstacles:
    // 0.5 gives up to 0.5, but 0.05 gives up to 0.15. A gift is fixed at 1, and unicolour is fixed
    // at 0 even for a gift.
    const std::vector<Case> cases = {
        {"full obstacle", 1.0f, false, false, 0.0f, 1.0f}, {"nearly dead", 0.05f, false, false, 0.0f, 0.15f},
        {"half", 0.5f, false, false, 0.0f, 0.5f},          {"unicolour", 1.0f, true, false, 0.0f, 0.0f},
        {"gift", 0.3f, false, true, 1.0f, 1.0f},           {"unicolour gift", 0.3f, true, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float seenMax = 0.0f;
        for (int round = 0; round < 12; ++round) {
            Effects().BreakUpObstacle(MakeObstacle(Square({0.0f, 0.0f}, 1.5f), c.gift), c.fraction, Level, c.unicolor);
            for (const Game::ObstacleExplosion* fragment : Fragments()) {
                const float t = fragment->TintColor().r;
                EXPECT_GE(t, c.low - 1e-5f);
                EXPECT_LE(t, c.high + 1e-5f);
                seenMax = std::max(seenMax, t);
            }
            // Gift fragments live longest, up to 4.85 seconds, so this clears them as well.
            RunSeconds(5.0, 0.25);
        }
        // Drawn over the whole range, not pinned below it.
        EXPECT_GE(seenMax, c.high * 0.7f);
    }
}

TEST_F(BreakUpTest, GiftFragmentsAreBrighterTurnFurtherGrowLargerAndFadeThreeTimesSlower) {
    struct Case {
        bool gift;
        float alpha;
        float scaleLow, scaleHigh;
        float turn, spread;
        double allFading, allDone;
        std::size_t maxFragments;
    };
    // Gift scales are three times the plain ones. Turns are a centre and a spread: 3 with 40
    // allows -37 to 43 degrees, and 50 with 180 allows -130 to 230.
    const Case cases[] = {
        {false, 0.281f, 1.2f, 2.4f, 3.0f, 40.0f, 0.75, 1.65, 10},
        {true, 0.4f, 3.6f, 7.2f, 50.0f, 180.0f, 2.35, 4.85, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gift ? "gift" : "plain");
        Effects().BreakUpObstacle(MakeObstacle(Square({0.0f, 0.0f}, 2.0f), c.gift), 1.0f, Level, false);
        const auto fragments = Fragments();
        ASSERT_GE(fragments.size(), 2U);
        EXPECT_LE(fragments.size(), c.maxFragments);
        for (const Game::ObstacleExplosion* fragment : fragments) {
            // Read before time runs, because the fade lowers the alpha from this start value.
            EXPECT_FLOAT_EQ(fragment->TintColor().a, c.alpha);
        }
        // Near the end of the shortest fade every fragment has nearly reached its scale and turn.
        RunSeconds(c.allFading, 0.05);
        ASSERT_EQ(Fragments().size(), fragments.size()) << "no fade is over yet";
        for (const Game::ObstacleExplosion* fragment : fragments) {
            // At this moment the growth is not quite finished, so 80 percent of the smallest final
            // scale is enough: 0.96 for plain fragments and 2.88 for gifts.
            EXPECT_GE(fragment->Scale(), 0.8f * c.scaleLow);
            EXPECT_LE(fragment->Scale(), c.scaleHigh + 1e-3f);
            EXPECT_LE(std::abs(fragment->Rotation() - c.turn), c.spread + 1e-3f);
            EXPECT_GT(fragment->TintColor().a, 0.0f);
        }
        // Runs just the remainder, 0.9 seconds for plain fragments and 2.5 for gifts, to reach the
        // end of the longest fade.
        RunSeconds(c.allDone - c.allFading, 0.05);
        EXPECT_EQ(Effects().ActiveFragments(), 0);
        // The earlier pointers now refer to fragments back in the pool. They have to be empty,
        // unscaled, unturned and inactive, or the next use would start with old values.
        for (const Game::ObstacleExplosion* fragment : fragments) {
            EXPECT_TRUE(fragment->Mesh().empty());
            EXPECT_FLOAT_EQ(fragment->Scale(), 1.0f);
            EXPECT_FLOAT_EQ(fragment->Rotation(), 0.0f);
            EXPECT_FALSE(fragment->GetGameObject().ActiveSelf());
        }
    }
}

TEST_F(BreakUpTest, AFullFragmentPoolDropsFurtherCellsUntilFragmentsComeBack) {
    int breakUps = 0;
    // The count of 40 ends the loop if the pool never fills up; the ASSERT below then reports it.
    while (Effects().ActiveFragments() < Game::FieldVisualEffectController::FragmentPoolMax && breakUps < 40) {
        Effects().BreakUpObstacle(MakeObstacle(Square({0.0f, 0.0f}, 2.0f)), 1.0f, Level, false);
        ++breakUps;
    }
    ASSERT_EQ(Effects().ActiveFragments(), Game::FieldVisualEffectController::FragmentPoolMax);
    // With the pool full, a further break-up adds nothing: it neither enlarges the pool nor takes
    // over a fragment in flight.
    Effects().BreakUpObstacle(MakeObstacle(Square({0.0f, 0.0f}, 2.0f)), 1.0f, Level, false);
    EXPECT_EQ(Effects().ActiveFragments(), Game::FieldVisualEffectController::FragmentPoolMax);
    EXPECT_EQ(Effects().Fragments().size(),
              static_cast<std::size_t>(Game::FieldVisualEffectController::FragmentPoolMax));

    RunSeconds(1.7);
    EXPECT_EQ(Effects().ActiveFragments(), 0);
    // Shows that returned fragments can be used again after the pool has been exhausted.
    Effects().BreakUpObstacle(MakeObstacle(Square({0.0f, 0.0f}, 2.0f)), 1.0f, Level, false);
    EXPECT_GT(Effects().ActiveFragments(), 0);
}

} // namespace
} // namespace RenderTests
