/*
 * Splits polygons into convex pieces and checks the number of pieces, their winding and size, and
 * their total area. The cases run from outlines that fit in one piece, through larger ones that
 * must be cut, to degenerate input that must give no pieces.
 */
#include "Platform/Physics/ConvexPieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Platform::ConvexPieces;
using Platform::Vec2;

std::vector<Vec2> RegularPolygon(int n, float radius, bool clockwise) {
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) {
        // Clockwise counts the same angles down from n to 1, so both directions start at (radius,
        // 0).
        const float angle = 6.2831853f * static_cast<float>(clockwise ? n - i : i) / static_cast<float>(n);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

struct SplitCase {
    std::vector<Vec2> polygon;
    // A cut between existing corners adds two to the total: 20 corners in three pieces make 24, or
    // 8 a piece.
    size_t pieces;
    const char* name;
};

class Splits : public testing::TestWithParam<SplitCase> {};

// Each piece is counter-clockwise, within the vertex limit, and together they cover the polygon's area.
TEST_P(Splits, PiecesAreConvexWithinTheLimitAndCoverThePolygon) {
    const auto pieces = ConvexPieces::Split(GetParam().polygon);
    ASSERT_EQ(pieces.size(), GetParam().pieces);
    float area = 0.0f;
    for (const auto& piece : pieces) {
        EXPECT_GE(piece.size(), 3U);
        EXPECT_LE(piece.size(), static_cast<size_t>(ConvexPieces::MaxVertices));
        EXPECT_GT(ConvexPieces::SignedArea(piece), 0.0f);
        area += ConvexPieces::SignedArea(piece);
    }
    // Refused polygons have nothing to sum, and a NaN corner leaves no area to compare. In the
    // near-duplicate case the sliver is 0.5 * 2 * 0.0002 = 0.0002, well inside the tolerance.
    if (!pieces.empty()) {
        // Welding near-duplicate vertices may shave off a sliver.
        EXPECT_NEAR(area, std::abs(ConvexPieces::SignedArea(GetParam().polygon)), 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Splits,
    testing::Values(SplitCase{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, "ClockwiseSquare"},
                    SplitCase{RegularPolygon(8, 1.0f, false), 1, "EightVertices"},
                    SplitCase{RegularPolygon(13, 1.0f, true), 2, "ThirteenClockwise"},
                    SplitCase{RegularPolygon(20, 1.0f, false), 3, "Twenty"},
                    SplitCase{{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 1.0002f}, {0, 1}}, 1, "CollinearAndDuplicate"},
                    SplitCase{{{0, 0}, {1, 0}, {2, 0}}, 0, "AllOnALine"},
                    SplitCase{{{0, 0}, {0.001f, 0}, {0, 0.001f}}, 0, "TooSmall"},
                    SplitCase{{{0, 0}, {1, 0}, {NAN, 1}}, 0, "NotFinite"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
