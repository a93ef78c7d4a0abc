/*
 * Turns an obstacle count, a level number and draws from the shared generator into the site points
 * of a level. GetRandomPoints picks one of six layouts: two work from the count alone, while four
 * take the context and leave their shapes or blocker data in it, two of them also setting the
 * obstacle count. Both subdivision layouts cut pieces of the field and share ResortAfterCut, which
 * restores the order by area between cuts. GetPointsWithClearStart needs no theme and reuses the
 * scattered draw. An added, skipped or swapped draw shifts the values that follow it.
 */
#include "Model/LevelGeneration/RandomPointGenerator.h"

#include "Game/Collectibles/LevelTheme.h"
#include "Game/Voronoi/FieldCalculator.h"
#include "Library/NumericCasts.h"
#include "Platform/Random/SharedRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Model::LevelGeneration {

namespace {

using Platform::SharedRandom;
using Platform::Vec2;

constexpr float HalfSize = Game::Voronoi::FieldCalculator::SIZE / 2.0f;
// The scattered layouts keep to 0.9 of the field: -2.52 to 2.52.
constexpr float ScatterSpan = 0.9f;
// Written as a literal, this must stay half of ScatterSpan times SIZE, or the scattered points and
// the grid drift off the field centre.
constexpr float ScatterMin = 2.52f;
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float ClearStartRadius = 0.45f;

// x takes the first draw and y the second. Separate statements fix that order; swapping them would
// mirror the points of a given seed.
Vec2 ScatteredPoint() {
    const float x = SharedRandom::Value() * ScatterSpan * Game::Voronoi::FieldCalculator::SIZE - ScatterMin;
    const float y = SharedRandom::Value() * ScatterSpan * Game::Voronoi::FieldCalculator::SIZE - ScatterMin;
    return {x, y};
}

std::vector<Vec2> RandomLayout(int n) {
    std::vector<Vec2> points;
    points.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        points.push_back(ScatteredPoint());
    }
    return points;
}

// Takes the smallest k x k grid that holds n points, then drops random surplus ones: n = 10 gives
// k = 4, so 16 points are made and 6 removed. The surplus is drawn as well, so the number of draws
// depends on k and on how many points go.
std::vector<Vec2> GridEqualSpreadLayout(int n) {
    const int k = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(std::max(n, 0)))));
    const float span = Game::Voronoi::FieldCalculator::SIZE * ScatterSpan;
    std::vector<Vec2> points;
    points.reserve(static_cast<std::size_t>(k) * static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            const float r1 = SharedRandom::Value();
            const float r2 = SharedRandom::Value();
            const float r3 = SharedRandom::Value();
            // The jitter width o runs from 0.1 to 0.5, and a point moves at most o / 4 from its
            // cell's centre on each axis, so 0.125 at the widest.
            const float o = 0.1f + 0.4f * r1;
            const float x =
                -ScatterMin + span * (static_cast<float>(i) + 0.5f) / static_cast<float>(k) - o / 4.0f + r2 * o / 2.0f;
            const float y =
                -ScatterMin + span * (static_cast<float>(j) + 0.5f) / static_cast<float>(k) - o / 4.0f + r3 * o / 2.0f;
            points.push_back({x, y});
        }
    }
    // Runs only if float rounding in the square root leaves k * k short of n.
    while (static_cast<int>(points.size()) < n) {
        points.push_back(ScatteredPoint());
    }
    while (static_cast<int>(points.size()) > n) {
        const int index = SharedRandom::Range(0, static_cast<int>(points.size()));
        points.erase(points.begin() + index);
    }
    return points;
}

// The list is sorted by area, largest first, except two elements the last cut changed: the one at `changed`
// (now smaller) and the one appended at the end. Puts both where a stable sort of the whole list would: the
// changed one before the elements of equal area (they all stood after it), the appended one after them.
template <typename T> void ResortAfterCut(std::vector<T>& list, std::vector<float>& areas, std::size_t changed) {
    // Both elements are copied out before the lists shrink. The appended one goes first, while
    // `changed` still points at the right place; what remains is fully sorted, as the binary
    // searches below require. The two lists get the same moves, so areas[i] stays the area of
    // list[i].
    const T cut = list[changed];
    const float cutArea = areas[changed];
    const T added = list.back();
    const float addedArea = areas.back();
    list.pop_back();
    areas.pop_back();
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(changed));
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(changed));
    // The strict test puts the cut piece ahead of equal areas, the >= test below puts the added
    // one behind them. Cutting the 8 of {8, 4, 2} into two 4s leaves {4 cut, 4, 2, 4 added}, which
    // becomes {4 cut, 4, 4 added, 2}.
    const auto cutAt = std::partition_point(areas.begin(), areas.end(), [&](float a) { return a > cutArea; });
    const auto cutIndex = cutAt - areas.begin();
    areas.insert(cutAt, cutArea);
    list.insert(list.begin() + cutIndex, cut);
    const auto addedAt = std::partition_point(areas.begin(), areas.end(), [&](float a) { return a >= addedArea; });
    const auto addedIndex = addedAt - areas.begin();
    areas.insert(addedAt, addedArea);
    list.insert(list.begin() + addedIndex, added);
}

// Starts from the whole field and makes n - 1 cuts, each turning one rectangle into two; n of 1 or
// less leaves the field whole. Sorting waits until the next cut needs it, so the last two pieces
// stay where the final cut put them. That unsorted order is also the order of the sites.
std::vector<Vec2> RectangularSubdivisionsLayout(LevelGenerationContext& context) {
    const int n = context.NumObstacles;
    std::vector<SubdivisionRect> rects{
        {-HalfSize, -HalfSize, Game::Voronoi::FieldCalculator::SIZE, Game::Voronoi::FieldCalculator::SIZE}};
    std::vector<float> areas{rects.front().Area()};
    rects.reserve(static_cast<std::size_t>(std::max(n, 1)));
    areas.reserve(rects.capacity());
    std::ptrdiff_t lastCut = -1;
    for (int i = 1; i < n; ++i) {
        // Drawn before the rectangle is chosen although it is used only for the cut ratio further
        // down; moving it would change the results of a seed.
        const float r = SharedRandom::Value();
        if (lastCut >= 0) {
            ResortAfterCut(rects, areas, static_cast<std::size_t>(lastCut));
        }
        int index = 0;
        // In the later cuts, about half the time the second or third largest rectangle is cut
        // instead of the largest. The min matters when only two exist: with n = 3 the second cut
        // may draw index 2, which becomes 1.
        if (i > n / 2) {
            const float v = SharedRandom::Value();
            if (v > 0.5f) {
                index = std::min(SharedRandom::Range(1, 3), static_cast<int>(rects.size()) - 1);
            }
        }
        const float u = 0.25f + 0.5f * r;
        SubdivisionRect& chosen = rects[static_cast<std::size_t>(index)];
        // A copy, because `chosen` is overwritten before `added` is worked out from the old
        // measures.
        const SubdivisionRect whole = chosen;
        SubdivisionRect added;
        // Odd cuts split the height and even ones the width, unless that side is already under
        // 0.5. If both sides are, the width is cut. With u = 0.5 the 5.6 x 5.6 field becomes two
        // of 5.6 x 2.8, and the second cut makes 2.8 x 2.8 pieces.
        if (whole.Height < 0.5f || (i % 2 == 0 && whole.Width >= 0.5f)) {
            chosen = {whole.X, whole.Y, u * whole.Width, whole.Height};
            added = {whole.X + u * whole.Width, whole.Y, (1.0f - u) * whole.Width, whole.Height};
        } else {
            chosen = {whole.X, whole.Y, whole.Width, u * whole.Height};
            added = {whole.X, whole.Y + u * whole.Height, whole.Width, (1.0f - u) * whole.Height};
        }
        areas[static_cast<std::size_t>(index)] = chosen.Area();
        rects.push_back(added);
        areas.push_back(added.Area());
        lastCut = index;
    }
    std::vector<Vec2> points;
    points.reserve(rects.size());
    for (const SubdivisionRect& rect : rects) {
        points.push_back({rect.X + rect.Width / 2.0f, rect.Y + rect.Height / 2.0f});
    }
    // Moved out only after the centres are read. Rectangle i belongs to site i.
    context.PointDistributionParameter = std::move(rects);
    return points;
}

float SquaredLength(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    return d.x * d.x + d.y * d.y;
}

// Splits the field along one of its diagonals, then halves the largest triangle n - 2 times by a
// line from a corner to the middle of the opposite side. Such a line gives two equal areas, up to
// rounding. The sites are the centroids, which lie inside their triangles.
std::vector<Vec2> TriangularSubdivisionsLayout(LevelGenerationContext& context) {
    const int n = context.NumObstacles;
    const float v = SharedRandom::Value();
    std::vector<SubdivisionTriangle> triangles;
    if (v > 0.5f) {
        triangles = {{Vec2{-HalfSize, HalfSize}, Vec2{-HalfSize, -HalfSize}, Vec2{HalfSize, -HalfSize}},
                     {Vec2{-HalfSize, HalfSize}, Vec2{HalfSize, -HalfSize}, Vec2{HalfSize, HalfSize}}};
    } else {
        triangles = {{Vec2{-HalfSize, -HalfSize}, Vec2{HalfSize, -HalfSize}, Vec2{HalfSize, HalfSize}},
                     {Vec2{HalfSize, HalfSize}, Vec2{-HalfSize, HalfSize}, Vec2{-HalfSize, -HalfSize}}};
    }
    const int tens = (context.Level % 100) / 10;
    // The chance of cutting from a random corner follows the tens digit of the level: level 47
    // gives 0.5, the nineties 0.75, and level 100 starts again at 0.3.
    const float p = std::clamp(0.3f + 0.05f * static_cast<float>(tens), 0.3f, 0.8f);
    std::vector<float> areas = {Game::Voronoi::FieldCalculator::CalculateArea(triangles[0]),
                                Game::Voronoi::FieldCalculator::CalculateArea(triangles[1])};
    // The two starting halves are in the order a stable sort by area gives (equal areas keep their order).
    if (areas[1] > areas[0]) {
        std::swap(triangles[0], triangles[1]);
        std::swap(areas[0], areas[1]);
    }
    bool cut = false;
    for (int step = 0; step < n - 2; ++step) {
        if (cut) {
            ResortAfterCut(triangles, areas, 0);
        }
        const SubdivisionTriangle a = triangles.front();
        // k is the corner opposite the longest side; on a tie the side tested first wins. For the
        // corners (-2.8, -2.8), (2.8, -2.8), (2.8, 2.8) the squared sides are 31.36, 31.36 and
        // 62.72, so k = 1 and the cut runs from the right angle to the centre of the field.
        int k = 2;
        float longest = SquaredLength(a[0], a[1]);
        if (const float s = SquaredLength(a[1], a[2]); s > longest) {
            longest = s;
            k = 0;
        }
        if (const float s = SquaredLength(a[2], a[0]); s > longest) {
            k = 1;
        }
        const float w = SharedRandom::Value();
        if (w < p) {
            k = SharedRandom::Range(0, 3);
        }
        const Vec2 ak = a[static_cast<std::size_t>(k)];
        const Vec2 ak1 = a[static_cast<std::size_t>((k + 1) % 3)];
        const Vec2 ak2 = a[static_cast<std::size_t>((k + 2) % 3)];
        const Vec2 m{(ak1.x + ak2.x) / 2.0f, (ak1.y + ak2.y) / 2.0f};
        triangles.front() = {ak, ak1, m};
        areas.front() = Game::Voronoi::FieldCalculator::CalculateArea(triangles.front());
        triangles.push_back({ak2, ak, m});
        areas.push_back(Game::Voronoi::FieldCalculator::CalculateArea(triangles.back()));
        cut = true;
    }
    std::vector<Vec2> points;
    points.reserve(triangles.size());
    for (const SubdivisionTriangle& t : triangles) {
        points.push_back({(t[0].x + t[1].x + t[2].x) / 3.0f, (t[0].y + t[1].y + t[2].y) / 3.0f});
    }
    // Two triangles exist even for a smaller n, so the count is raised to match the sites
    // returned.
    context.NumObstacles = std::max(n, static_cast<int>(points.size()));
    context.PointDistributionParameter = std::move(triangles);
    return points;
}

// Puts one site at the centre and shares the other n - 1 among rings, innermost first in `sizes`.
// One further ring outside them holds the blockers, which go into the context and are not among
// the returned sites.
std::vector<Vec2> ConcentricCirclesLayout(LevelGenerationContext& context) {
    const int n = context.NumObstacles;
    std::vector<Vec2> points{{0.0f, 0.0f}};
    std::vector<int> sizes;
    if (context.IsSpecial) {
        // Rings take 3, 4, 5 and so on until the points run out, then the list is reversed, so the
        // remainder lands innermost: n = 14 gives 3, 4, 5, 1 and then 1, 5, 4, 3.
        int left = n - 1;
        for (int ring = 0; left > 0; ++ring) {
            const int c = std::min(ring + 3, left);
            sizes.push_back(c);
            left -= c;
        }
        std::reverse(sizes.begin(), sizes.end());
    } else {
        // Deals the points round the n / g + 1 rings one at a time, from the innermost or the
        // outermost, so ring sizes differ by at most one. n = 20 and g = 6 give 5, 5, 5, 4 or 5,
        // 5, 4, 5.
        const int g = SharedRandom::Range(3, 10);
        sizes.assign(static_cast<std::size_t>(n / g + 1), 0);
        const float v = SharedRandom::Value();
        std::size_t ring = v < 0.5f ? 0 : sizes.size() - 1;
        for (int q = 0; q < n - 1; ++q) {
            ++sizes[ring];
            ring = (ring + 1) % sizes.size();
        }
    }
    const int rings = static_cast<int>(sizes.size());
    const float inner = 0.2f + 0.3f * SharedRandom::Value();
    const float outer = 2.6f + 0.7f * SharedRandom::Value();
    const float spin = SharedRandom::Value();
    std::vector<Vec2> blockers;
    for (int j = 0; j <= rings; ++j) {
        // Dividing by rings + 2 keeps the radii strictly between inner and outer. Three rings with
        // inner 0.3 and outer 2.8 lie at 0.8, 1.3 and 1.8, and the blockers at 2.3.
        const float t = std::min(static_cast<float>(j + 1) / static_cast<float>(rings + 2), 1.0f);
        const float radius = inner + (outer - inner) * t;
        const float a = SharedRandom::Value();
        const float offset = a < 0.5f ? TwoPi * SharedRandom::Value() : 0.0f;
        const float start = spin * static_cast<float>(j + 1) + offset;
        int c = 0;
        std::vector<Vec2>* target = &points;
        if (j < rings) {
            c = sizes[static_cast<std::size_t>(j)];
        } else {
            // One to three times the outermost ring's count, doubled when below 4: a ring of 3
            // with factor 1 gives 6 blockers. The factor is drawn even when there are no rings.
            c = (rings > 0 ? sizes.back() : 0) * SharedRandom::Range(1, 4);
            if (c < 4) {
                c *= 2;
            }
            target = &blockers;
        }
        for (int q = 0; q < c; ++q) {
            const float phi = start + TwoPi * static_cast<float>(q) / static_cast<float>(c);
            target->push_back({radius * std::cos(phi), radius * std::sin(phi)});
        }
    }
    context.PointDistributionParameter = std::move(blockers);
    return points;
}

// Lays a square grid whose side grows with the level, from 2 to 12 cells, with one slightly
// shifted site per cell. Level 5 gives 0.33333 x 9, rounded to 3, so 9 sites; from level 32 on it
// stays at 144. The limits on the square and on the side match, so NumObstacles equals n * n.
std::vector<Vec2> LotsaSquaresLayout(LevelGenerationContext& context) {
    const int level = context.Level;
    const int side = Library::RoundHalfToEven<int>(0.33333f * static_cast<float>(level + 4));
    const int64_t squared = static_cast<int64_t>(side) * side;
    const int cellsSquared = static_cast<int>(std::min<int64_t>(std::max<int64_t>(squared, 4), 144));
    const int n = std::clamp(std::abs(side), 2, 12);
    context.NumObstacles = cellsSquared;
    const float cell = Game::Voronoi::FieldCalculator::SIZE / static_cast<float>(n);
    const float half = cell / 2.0f;
    const float b = level - 1 > 1 ? static_cast<float>(level - 1) : 1.0f;
    // The shift widens with the level, from 0.01 at the start. The cap of 0.9 of half a cell
    // bounds the move to 0.45 of that half, so a site stays within its own cell.
    const float s = std::min(0.9f * half, std::max(0.01f, 0.005f + 0.000667f * std::pow(b, 1.45f)));
    std::vector<Vec2> points;
    points.reserve(static_cast<std::size_t>(cellsSquared));
    for (int i = 0; i < n; ++i) {
        for (int q = 0; q < n; ++q) {
            const float r1 = SharedRandom::Value();
            const float r2 = SharedRandom::Value();
            points.push_back({-HalfSize + half + cell * static_cast<float>(i) - s / 2.0f + s * r1,
                              -HalfSize + half + cell * static_cast<float>(q) - s / 2.0f + s * r2});
        }
    }
    context.PointDistributionParameter = PointDistributionParameterLotsaSquares{};
    return points;
}

} // namespace

// The layouts that get only the count leave the context as it was, including anything already in
// PointDistributionParameter.
std::vector<Vec2> RandomPointGenerator::GetRandomPoints(const Game::Collectibles::LevelTheme& theme,
                                                        LevelGenerationContext& context) {
    switch (theme.PointDistributionType()) {
    case LevelPointDistributionType::GridEqualSpread:
        return GridEqualSpreadLayout(context.NumObstacles);
    case LevelPointDistributionType::RectangularSubdivisions:
        return RectangularSubdivisionsLayout(context);
    case LevelPointDistributionType::TriangularSubdivisions:
        return TriangularSubdivisionsLayout(context);
    case LevelPointDistributionType::ConcentricCircles:
        return ConcentricCirclesLayout(context);
    case LevelPointDistributionType::LotsaSquares:
        return LotsaSquaresLayout(context);
    case LevelPointDistributionType::Random:
    default:
        return RandomLayout(context.NumObstacles);
    }
}

std::vector<Vec2> RandomPointGenerator::GetPointsWithClearStart(int n) {
    std::vector<Vec2> points;
    if (n <= 0) {
        return points;
    }
    points.reserve(static_cast<std::size_t>(n));
    points.push_back({0.0f, 0.0f});
    for (int i = 1; i < n; ++i) {
        Vec2 p = ScatteredPoint();
        const float length = std::sqrt(p.x * p.x + p.y * p.y);
        // A Voronoi edge runs midway between two sites, so this distance sets how near an edge can
        // come to the centre. The point moves outward along its own direction: (0.09, 0.12) has
        // length 0.15 and becomes (0.27, 0.36). A point exactly at the centre has no direction and
        // would divide by zero, so it gets a fixed place.
        if (length < ClearStartRadius) {
            p = length > 0.0f ? p * (ClearStartRadius / length) : Vec2{ClearStartRadius, 0.0f};
        }
        points.push_back(p);
    }
    return points;
}

} // namespace Model::LevelGeneration
