/*
 * Draws one generated level per layout into an image in memory, writes it as a PNG for people to
 * look at, and tests a few of its pixels. The test loads the authored themes, picks one for each
 * layout, builds a level with a fixed seed and paints every obstacle except the start cell. The
 * picture class works in world coordinates on the outside and converts to pixels inside, with the
 * y axis flipped. Its constructor must paint the floor before any obstacle is drawn, because the
 * final checks tell an open cell from a drawn one by the floor colour.
 */
#include "Game/Collectibles/LevelThemeDatabase.h"
#include "Game/GameState.h"
#include "Game/Run.h"
#include "Game/Voronoi/FieldCalculator.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Geometry/Polygon.h"
#include "Platform/Render/Png.h"
#include "Platform/Scene/Resources.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Game::Collectibles::LevelTheme;
using Game::Voronoi::FieldCalculator;
using Model::LevelGeneration::LevelModel;
using Model::LevelGeneration::LevelPointDistributionType;
using Platform::Vec2;

namespace {

constexpr int Size = 600;
constexpr int Margin = 20;
// Pixels per world unit, after taking a margin off both sides. With a field 5.6 units wide this is
// (600 - 40) / 5.6 = 100.
constexpr float Scale = static_cast<float>(Size - 2 * Margin) / FieldCalculator::SIZE;
constexpr std::array<uint8_t, 4> Background{14, 14, 18, 255};
// Also serves as the test's mark for "nothing drawn here", so an obstacle colour equal to it would
// be taken for an open cell.
constexpr std::array<uint8_t, 4> FieldFloor{26, 27, 34, 255};
constexpr std::array<uint8_t, 4> BlockerColor{31, 31, 33, 255};

// A picture of a generated level as the field shows it at the start: every obstacle but the start cell, coloured at
// full hit points from the theme's gradient, with a dark seam along its edges.
class Picture {
public:
    Picture() : pixels_(static_cast<std::size_t>(Size) * Size * 4) {
        // The order matters: the background covers the whole image, then the floor replaces it
        // inside the field and leaves the margin.
        Fill([](Vec2) { return true; }, Background);
        Fill([](Vec2 p) { return std::fabs(p.x) < 2.8f && std::fabs(p.y) < 2.8f; }, FieldFloor);
    }

    // Needs a convex polygon with at least one point. Where shapes overlap, the one drawn later
    // covers the earlier one.
    void Draw(const std::vector<Vec2>& polygon, std::array<uint8_t, 4> color) {
        // A width of 1.2 pixels in world units, since the edge distance is measured there.
        const float seam = 1.2f / Scale;
        std::array<uint8_t, 4> dark{static_cast<uint8_t>(color[0] / 2), static_cast<uint8_t>(color[1] / 2),
                                    static_cast<uint8_t>(color[2] / 2), 255};
        // The bounding box limits the fill to the pixels the polygon can touch, instead of testing
        // all 360,000 for each obstacle.
        Vec2 lo = polygon.front();
        Vec2 hi = polygon.front();
        for (const Vec2& v : polygon) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
        }
        // The names are crossed on purpose: the lowest world y is the largest row number. At 100
        // pixels per unit, y = -1 lands in row 400 and y = 1 in row 200, so y0 comes from the
        // upper corner.
        const auto [x0, y1] = ToPixel(lo);
        const auto [x1, y0] = ToPixel(hi);
        Fill([&](Vec2 p) { return Platform::Polygon::ConvexContains(polygon, p); }, color,
             [&](Vec2 p) { return FieldCalculator::ShortestDistanceToEdge(polygon, p) < seam; }, dark, x0, x1, y0, y1);
    }

    std::array<uint8_t, 4> At(Vec2 world) const {
        const auto [x, y] = ToPixel(world);
        // Rows are stored from the top down with four bytes per pixel, so pixel (2, 1) starts at
        // byte (1 x 600 + 2) x 4 = 2408.
        const std::size_t i = (static_cast<std::size_t>(y) * Size + static_cast<std::size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
    }

    bool Write(const std::filesystem::path& path, std::string* error) const {
        return Platform::WritePng(path, Size, Size, pixels_, error);
    }

private:
    // Gives the centre of a pixel, hence the half. Column 300 maps to 0.5 / Scale, just right of
    // the middle, and row 300 to -0.5 / Scale, just below it.
    static Vec2 ToWorld(int x, int y) {
        return {(static_cast<float>(x) + 0.5f - Size / 2.0f) / Scale,
                (Size / 2.0f - static_cast<float>(y) - 0.5f) / Scale};
    }
    // Clamping keeps the result inside the image for any shape that reaches past it, such as the
    // loose squares. Fill and At index the buffer without another check.
    static std::pair<int, int> ToPixel(Vec2 p) {
        return {std::clamp(static_cast<int>(p.x * Scale + Size / 2.0f), 0, Size - 1),
                std::clamp(static_cast<int>(Size / 2.0f - p.y * Scale), 0, Size - 1)};
    }

    template <typename Inside> void Fill(Inside inside, std::array<uint8_t, 4> color) {
        // Covers the whole image and has no edge, so the second colour is never used.
        Fill(
            inside, color, [](Vec2) { return false; }, color, 0, Size - 1, 0, Size - 1);
    }

    template <typename Inside, typename Edge>
    void Fill(Inside inside, std::array<uint8_t, 4> color, Edge edge, std::array<uint8_t, 4> edgeColor, int x0, int x1,
              int y0, int y1) {
        // Both limits are inclusive and must already lie inside the image.
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const Vec2 p = ToWorld(x, y);
                if (!inside(p)) {
                    continue;
                }
                // The edge is tested only for pixels inside the shape, so a seam darkens the
                // polygon's own rim and never spills onto a neighbour.
                const auto& c = edge(p) ? edgeColor : color;
                std::copy(c.begin(), c.end(), pixels_.begin() + (static_cast<std::ptrdiff_t>(y) * Size + x) * 4);
            }
        }
    }

    std::vector<uint8_t> pixels_;
};

std::array<uint8_t, 4> ToBytes(Platform::ColorF c) {
    // Clamps before scaling so that a value outside 0 to 1 cannot wrap around in the byte.
    // Rounding takes 0.5 to 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

const char* LayoutName(LevelPointDistributionType type) {
    switch (type) {
    case LevelPointDistributionType::Random:
        return "Random";
    case LevelPointDistributionType::GridEqualSpread:
        return "GridEqualSpread";
    case LevelPointDistributionType::RectangularSubdivisions:
        return "RectangularSubdivisions";
    case LevelPointDistributionType::TriangularSubdivisions:
        return "TriangularSubdivisions";
    case LevelPointDistributionType::ConcentricCircles:
        return "ConcentricCircles";
    case LevelPointDistributionType::LotsaSquares:
        return "LotsaSquares";
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets the
    // compiler warn when a new layout lacks a name.
    return "Unknown";
}

// Writes a picture test-output/screens/...-level-<layout>.png for the first authored theme of each layout, and checks
// the picture shows what the level holds: the start cell empty, the other obstacles drawn.
TEST(LevelPictureTest, WritesOnePictureOfAGeneratedLevelPerLayout) {
    const auto saved = Game::GameState::Instance;
    // Without a running state no gift can appear, so the picture depends only on the seed, level
    // and theme.
    Game::Run::Switch(nullptr);
    const std::filesystem::path root = Platform::Resources::Root();
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    const auto db = Game::Collectibles::LevelThemeDatabase::Load();
    Platform::Resources::SetRoot(root);

    // Goes through the numeric values of the layouts, which are matched against the cast type
    // below.
    for (int layout = 0; layout <= 5; ++layout) {
        const LevelTheme* theme = nullptr;
        for (const auto& entry : db.Entries()) {
            for (const LevelTheme& t : entry.LevelThemeModel().LevelThemes()) {
                // The null test keeps the first match. Themes with the loose-shape triangulation
                // are passed over, as their overlapping pieces could cover the open start cell.
                if (theme == nullptr && static_cast<int>(t.PointDistributionType()) == layout &&
                    t.TriangulationType() != Game::Voronoi::LevelTriangulationType::ExperimentOne) {
                    theme = &t;
                }
            }
        }
        ASSERT_NE(theme, nullptr) << layout;
        const LevelModel model = LevelModel::GetData(42, 157, *theme);
        Picture picture;
        for (std::size_t i = 0; i < model.ObstacleModels.size(); ++i) {
            if (static_cast<int>(i) == model.FirstSiteIndex) {
                continue;
            }
            const auto& o = model.ObstacleModels[i];
            const auto* gradient = theme->GetGradient(o.GradientValue, static_cast<int>(i));
            ASSERT_NE(gradient, nullptr);
            // Blockers take a fixed colour, while the others take theirs from the theme's
            // gradient.
            picture.Draw(o.Polygons, o.IsBlocker ? BlockerColor : ToBytes(gradient->Evaluate(1.0f)));
        }
        const std::string name = LayoutName(theme->PointDistributionType());
        std::string error;
        const std::filesystem::path file = TestOutput::ScreenFile("level-" + name + ".png");
        ASSERT_TRUE(picture.Write(file, &error)) << error;
        // A low limit that only tells a real picture from an empty or cut-off file.
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << name;

        EXPECT_EQ(picture.At(model.FirstSitePosition), FieldFloor) << name << ": the start cell stays empty";
        // Takes obstacle 1, or 2 when 1 is the start cell, so the pixel tested always belongs to
        // something that was drawn.
        const int other = model.FirstSiteIndex == 1 ? 2 : 1;
        const auto& site = model.ObstacleModels[static_cast<std::size_t>(other)];
        EXPECT_NE(picture.At(site.Vector), FieldFloor) << name << ": obstacle " << other << " is drawn";
    }
    Game::Run::Switch(saved);
}

} // namespace
