/*
 * Checks how the renderer turns shapes into triangles, without drawing any. A recording subclass
 * takes the backend's place: what the base class accepts arrives in DrawGeometry, already
 * transformed and indexed, and is kept there. The tests then read the recorded vertices, indices
 * and call count, so a refused shape shows as no call.
 */
#include "Platform/Render/Renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Platform::Color;
using Platform::ColorVertex;
using Platform::RenderPoint;

// Records what reaches the backend instead of drawing it.
class RecordingRenderer final : public Platform::Renderer {
public:
    int OutputWidth() const override { return 100; }
    int OutputHeight() const override { return 100; }
    void Clear(Color) override {}
    Platform::RenderTargetId CreateTarget(int, int) override { return MainOutput; }
    void DestroyTarget(Platform::RenderTargetId) override {}
    bool SetTarget(Platform::RenderTargetId) override { return true; }
    Platform::RenderTargetId CurrentTarget() const override { return MainOutput; }
    void DrawTarget(Platform::RenderTargetId, const Platform::RenderRect&) override {}
    std::vector<uint8_t> ReadPixels() override { return {}; }
    void Present() override {}

    std::vector<ColorVertex> vertices;
    std::vector<int> indices;
    int calls = 0;

protected:
    // Spans own nothing, so their contents are copied to stay readable after the call. Each call
    // replaces the geometry of the one before; only the count adds up.
    void DrawGeometry(std::span<const ColorVertex> v, std::span<const int> i) override {
        vertices.assign(v.begin(), v.end());
        indices.assign(i.begin(), i.end());
        ++calls;
    }
};

// The corners go round the square, so a fan from the first one, 0 1 2 and 0 2 3, covers it without
// overlap.
const RenderPoint Square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(RendererTest, MalformedTriangleListsNeverReachTheBackend) {
    struct Case {
        const char* name;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {"index past the last point", {0, 1, 4}},
        {"negative index", {0, -1, 2}},
        {"not whole triangles", {0, 1, 2, 0}},
        {"no triangle at all", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder for each case, so a count of zero speaks for that case alone.
        RecordingRenderer renderer;
        EXPECT_FALSE(renderer.FillTriangles(Square, c.indices, Color{255, 0, 0, 255}));
        EXPECT_EQ(renderer.calls, 0);
    }
    RecordingRenderer renderer;
    const int concave[] = {0, 1, 2, 0, 2, 3};
    EXPECT_TRUE(renderer.FillTriangles(Square, concave, Color{255, 0, 0, 255}));
    EXPECT_EQ(renderer.calls, 1);
    EXPECT_EQ(renderer.indices.size(), 6u);
}

TEST(RendererTest, ShapesPassThroughTheTransformAsTrianglesOfTheirColour) {
    RecordingRenderer renderer;
    // Scale first, then the offsets in x and y: corner (10, 10) lands at 10 * 0.5 + 100 = 105 and
    // 10 * 0.5 + 20 = 25.
    renderer.SetTransform({0.5f, 100.0f, 20.0f});
    const Color green{0, 255, 0, 128};
    renderer.FillFan(Square, green);

    ASSERT_EQ(renderer.calls, 1);
    EXPECT_EQ(renderer.indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(renderer.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(renderer.vertices[2].position.x, 105.0f);
    EXPECT_FLOAT_EQ(renderer.vertices[2].position.y, 25.0f);
    for (const ColorVertex& v : renderer.vertices) {
        EXPECT_EQ(v.color, green);
    }

    // Per-vertex colours are kept as given.
    const ColorVertex gradient[] = {
        {{0, 0}, {255, 0, 0, 255}}, {{10, 0}, {0, 255, 0, 255}}, {{0, 10}, {0, 0, 255, 255}}};
    const int triangle[] = {0, 1, 2};
    ASSERT_TRUE(renderer.FillTriangles(gradient, triangle));
    EXPECT_EQ(renderer.vertices[1].color, (Color{0, 255, 0, 255}));
    EXPECT_FLOAT_EQ(renderer.vertices[1].position.x, 105.0f);
}

TEST(RendererTest, DegenerateShapesDrawNothingAndAThickOutlineBecomesAFill) {
    RecordingRenderer renderer;
    const Color white{255, 255, 255, 255};
    // In turn: a rectangle of no width, a line of no length, an outline of no thickness and a fan
    // too short for one triangle.
    renderer.FillRect({0, 0, 0, 10}, white);
    renderer.DrawLine({5, 5}, {5, 5}, 2.0f, white);
    renderer.DrawRectOutline({0, 0, 10, 10}, 0.0f, white);
    const RenderPoint twoPoints[] = {{0, 0}, {1, 1}};
    renderer.FillFan(twoPoints, white);
    EXPECT_EQ(renderer.calls, 0);

    // Two sides of 6 would need 12 of the 10 units there are, so no hole remains and one quad of
    // four vertices is drawn.
    renderer.DrawRectOutline({0, 0, 10, 10}, 6.0f, white);
    EXPECT_EQ(renderer.calls, 1);
    EXPECT_EQ(renderer.vertices.size(), 4u);
}

} // namespace
