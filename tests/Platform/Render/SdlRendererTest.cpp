/*
 * Draws through SDL into offscreen renderers and judges the result by the pixels read back, which
 * are RGBA bytes packed row by row. The tests cover the letterboxed backdrop at several output
 * sizes, render targets, and alpha and additive blending. Drawing and reading both act on the
 * current target, so the order of target switches, clears and reads matters throughout. Light has
 * no hand-computed picture: the same scene is drawn by two blending paths and the results are
 * compared.
 */
#include "Platform/Render/SdlRenderer.h"

#include "Platform/Render/Backdrop.h"
#include "Platform/Render/Png.h"
#include "Platform/Render/ReferenceCanvas.h"
#include "TestOutput.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Platform::Color;
using Platform::RenderPoint;
using Platform::SdlRenderer;

// The byte offset is (y * width + x) * 4, so (20, 20) in a picture 100 wide starts at byte 8080.
// Nothing is range-checked here: callers compare the buffer size first or probe well inside a
// picture of known size.
Color PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Decodes with libpng directly, so that a written file is judged by another reader. On failure the
// result is empty and width and height keep the caller's values.
std::vector<uint8_t> ReadPngFile(const std::filesystem::path& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return {};
    }
    // The format has to be chosen before PNG_IMAGE_SIZE, which computes the buffer from it. The
    // zero stride passed below means tightly packed rows, the layout ReadPixels gives.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        return {};
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

std::filesystem::path OutputDir() {
    std::filesystem::path dir = TestOutput::Folder() / "Render";
    std::filesystem::create_directories(dir);
    return dir;
}

// Output pixel for a canvas position under the letterbox of an output, as a hand-checked expectation.
struct Probe {
    const char* what;
    int x;
    int y;
    Color expected;
};

// Probe positions are pixels of this output size, not canvas units.
struct BackdropCase {
    int width;
    int height;
    std::vector<Probe> probes;
};

TEST(SdlRendererTest, EmptyFieldRendersOffscreenLetterboxedAndWritesAPng) {
    const Platform::Backdrop backdrop;
    // Expected colours come from the backdrop itself, so the probes test where things land and not
    // which palette is in use.
    const Color bar = backdrop.letterbox;
    const Color background = backdrop.background;
    const Color fill = backdrop.fieldFill;
    const Color border = backdrop.fieldBorder;
    // Field square: canvas x 40..1040, y 300..1300, border 4 units inside it.
    const BackdropCase cases[] = {
        {1080,
         1920,
         {{"background above the field", 540, 150, background},
          {"background left of the field", 20, 800, background},
          {"background below the field", 540, 1600, background},
          {"field centre", 540, 800, fill},
          {"left border", 41, 800, border},
          {"right border", 1038, 800, border},
          {"top border", 540, 301, border},
          {"bottom border", 540, 1298, border},
          {"just inside the border", 46, 800, fill},
          {"just above the field", 540, 298, background}}},
        // The default window, half scale: field x 20..520, y 150..650, border 2 px.
        {540,
         960,
         {{"background", 10, 400, background},
          {"field centre", 270, 400, fill},
          {"left border", 20, 400, border},
          {"top border", 270, 150, border}}},
        // A square window: scale 1000/1920, canvas x 218.75..781.25, field y 156.25..677.
        {1000,
         1000,
         {{"left bar", 100, 500, bar},
          {"right bar", 900, 500, bar},
          {"background", 240, 100, background},
          {"field centre", 500, 400, fill}}},
    };
    for (const BackdropCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        std::string error;
        auto renderer = SdlRenderer::Offscreen(c.width, c.height, &error);
        ASSERT_NE(renderer, nullptr) << error;
        // Must be set before the backdrop draws in canvas units. For 1000 x 1000 the height
        // decides the scale, 1000 / 1920; the canvas is then 1080 * 1000 / 1920 = 562.5 pixels
        // wide, and (1000 - 562.5) / 2 = 218.75 remain for each bar.
        renderer->SetTransform(
            Platform::CanvasTransform::Letterbox(static_cast<float>(c.width), static_cast<float>(c.height),
                                                 Platform::ReferenceCanvas::Width, Platform::ReferenceCanvas::Height));
        backdrop.Draw(*renderer);
        const std::vector<uint8_t> pixels = renderer->ReadPixels();
        // Stops the test here if the buffer is short, since the probes index into it unchecked.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(c.width * c.height * 4));
        for (const Probe& p : c.probes) {
            EXPECT_EQ(PixelAt(pixels, c.width, p.x, p.y), p.expected) << p.what;
        }

        // The size in the name keeps the cases from overwriting each other's picture.
        const std::filesystem::path png =
            OutputDir() / ("empty-field-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
        ASSERT_TRUE(Platform::WritePng(png, c.width, c.height, pixels, &error)) << error;
        int width = 0;
        int height = 0;
        EXPECT_EQ(ReadPngFile(png, width, height), pixels);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(SdlRendererTest, ConcavePolygonsAndTargetsDrawWhereTheyShould) {
    auto renderer = SdlRenderer::Offscreen(200, 200);
    ASSERT_NE(renderer, nullptr);
    const Color red{255, 0, 0, 255};
    const Color blue{0, 0, 255, 255};

    // An L shape as a triangle list: the notch at the top right stays empty.
    const Platform::RenderPoint l[] = {{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}, {0, 100}};
    // The order is chosen by hand because a fan from the first point would include (0, 0), (50,
    // 50), (100, 50) and spill into the notch.
    const int triangles[] = {0, 1, 2, 0, 2, 5, 2, 3, 4, 2, 4, 5};
    const Platform::RenderTargetId target = renderer->CreateTarget(100, 100);
    ASSERT_NE(target, Platform::Renderer::MainOutput);
    ASSERT_TRUE(renderer->SetTarget(target));
    EXPECT_EQ(renderer->OutputWidth(), 100);
    // Fully transparent, so that the notch keeps alpha 0 and lets the blue through when the target
    // is drawn later.
    renderer->Clear({0, 0, 0, 0});
    ASSERT_TRUE(renderer->FillTriangles(l, triangles, red));
    const std::vector<uint8_t> inTarget = renderer->ReadPixels();
    ASSERT_EQ(inTarget.size(), 100u * 100u * 4u);
    EXPECT_EQ(PixelAt(inTarget, 100, 20, 20), red);
    EXPECT_EQ(PixelAt(inTarget, 100, 80, 80), red);
    EXPECT_EQ(PixelAt(inTarget, 100, 80, 20), (Color{0, 0, 0, 0})) << "the notch";

    ASSERT_TRUE(renderer->SetTarget(Platform::Renderer::MainOutput));
    EXPECT_EQ(renderer->OutputWidth(), 200);
    renderer->Clear(blue);
    // Drawn at its own size, shifted by 100 both ways: target pixel (20, 20) appears at (120, 120)
    // and the notch pixel (80, 20) at (180, 120).
    renderer->DrawTarget(target, {100, 100, 100, 100});
    const std::vector<uint8_t> onMain = renderer->ReadPixels();
    EXPECT_EQ(PixelAt(onMain, 200, 20, 20), blue) << "outside the drawn target";
    EXPECT_EQ(PixelAt(onMain, 200, 120, 120), red);
    EXPECT_EQ(PixelAt(onMain, 200, 180, 120), blue) << "the transparent notch shows what is beneath";

    // A destroyed target is gone and the renderer is back on its main output.
    ASSERT_TRUE(renderer->SetTarget(target));
    // Destroyed while it is the current target, the case in which the renderer has to fall back to
    // the main output by itself.
    renderer->DestroyTarget(target);
    EXPECT_EQ(renderer->CurrentTarget(), Platform::Renderer::MainOutput);
    EXPECT_FALSE(renderer->SetTarget(target));
    // MainOutput doubles as the failure value of CreateTarget, here for a width of zero; this is
    // why the tests compare a new target against it.
    EXPECT_EQ(renderer->CreateTarget(0, 10), Platform::Renderer::MainOutput);
}

TEST(SdlRendererTest, OffscreenSizeMustBePositive) {
    std::string error;
    EXPECT_EQ(SdlRenderer::Offscreen(0, 100, &error), nullptr);
    EXPECT_NE(error.find("positive"), std::string::npos) << error;
}

} // namespace

TEST(SdlRendererTest, TranslucentShapesBlendOverWhatLiesBeneathAndOpaqueOnesReplaceIt) {
    auto renderer = SdlRenderer::Offscreen(100, 100);
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(renderer->Native(), nullptr);
    struct Case {
        const char* name;
        Color shape;
        Color expected;
    };
    // Over a mid grey (100, 100, 100).
    const Case cases[] = {
        {"opaque", {200, 0, 0, 255}, {200, 0, 0, 255}},
        {"half", {200, 0, 0, 128}, {150, 50, 50, 255}},
        {"clear", {200, 0, 0, 0}, {100, 100, 100, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing restores the same grey, so no case blends over the shape of the one before.
        renderer->Clear({100, 100, 100, 255});
        const Platform::RenderPoint square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        renderer->FillFan(square, c.shape);
        const Color seen = PixelAt(renderer->ReadPixels(), 100, 50, 50);
        // Allows for rounding: alpha 128 weighs 128 / 255, about 0.502, so red becomes 200 * 0.502
        // + 100 * 0.498, about 150, and green about 50. The alpha in expected is not compared.
        EXPECT_NEAR(seen.r, c.expected.r, 2);
        EXPECT_NEAR(seen.g, c.expected.g, 2);
        EXPECT_NEAR(seen.b, c.expected.b, 2);
    }
}

namespace {

// Light drawn into a render target, once blended by the renderer itself and once by SDL.
struct LightScene {
    const char* name;
    std::vector<Platform::ColorVertex> vertices;
    std::vector<int> indices;
};

// Interleaves ordinary rectangles with two passes of the same light, because the order of the two
// kinds of drawing is what could go wrong when the renderer blends by itself. Clears the target
// first, so one target serves repeated calls. Leaves alpha blending and the main output set, but
// the itself flag stays as passed.
std::vector<uint8_t> DrawLight(SdlRenderer& renderer, Platform::RenderTargetId target, const LightScene& scene,
                               bool itself) {
    renderer.SetBlendsItself(itself);
    renderer.SetTarget(target);
    renderer.Clear({20, 24, 36, 255});
    // Something SDL drew first, so that the light must land on it and not under it.
    renderer.SetBlendMode(Platform::BlendMode::Alpha);
    renderer.FillRect({10, 10, 30, 60}, {180, 40, 40, 255});
    renderer.SetBlendMode(Platform::BlendMode::Additive);
    renderer.FillTriangles(scene.vertices, scene.indices);
    // And something SDL drew after, which the light must not cover again.
    renderer.SetBlendMode(Platform::BlendMode::Alpha);
    renderer.FillRect({60, 60, 20, 20}, {40, 180, 40, 255});
    renderer.SetBlendMode(Platform::BlendMode::Additive);
    // The opaque green square has covered the first pass, so it shows this one only, while lit
    // pixels outside it add up both.
    renderer.FillTriangles(scene.vertices, scene.indices);
    renderer.SetBlendMode(Platform::BlendMode::Alpha);
    // Read before switching back, since ReadPixels returns the current target.
    std::vector<uint8_t> pixels = renderer.ReadPixels();
    renderer.SetTarget(Platform::Renderer::MainOutput);
    return pixels;
}

} // namespace

TEST(SdlRendererTest, LightBlendedByTheRendererMatchesWhatSdlBlends) {
    auto renderer = SdlRenderer::Offscreen(100, 100);
    ASSERT_NE(renderer, nullptr);
    const Platform::RenderTargetId target = renderer->CreateTarget(100, 100);
    ASSERT_NE(target, Platform::Renderer::MainOutput);
    // Same colour as warm with no alpha, so the light fades in strength without changing hue.
    const Color warm{255, 160, 60, 200};
    const Color clear{255, 160, 60, 0};
    const LightScene scenes[] = {
        // A glint: bright at its heart, clear at its tips.
        {"diamond",
         {{{50, 50}, warm}, {{50, 30}, clear}, {{70, 50}, clear}, {{50, 70}, clear}, {{30, 50}, clear}},
         {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}},
        // A ribbon of quads fading along its length, crossing the red and green squares.
        {"ribbon",
         {{{5, 20}, warm},
          {{5, 26}, warm},
          {{50, 40}, {200, 200, 255, 120}},
          {{48, 45}, {200, 200, 255, 120}},
          {{95, 90}, clear},
          {{94, 91}, clear}},
         {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}},
        // Reaching past the target's edges on every side, and bright enough to saturate where it doubles.
        {"beyond the edges",
         {{{-40, -30}, {255, 255, 255, 255}}, {{150, -10}, {255, 255, 255, 255}}, {{40, 160}, {90, 90, 90, 255}}},
         {0, 1, 2}},
    };
    for (const LightScene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const std::vector<uint8_t> own = DrawLight(*renderer, target, scene, true);
        const std::vector<uint8_t> sdl = DrawLight(*renderer, target, scene, false);
        ASSERT_EQ(own.size(), sdl.size());
        int largest = 0;
        // Counts pixels, not bytes: 40,000 bytes are 10,000 pixels, and the limit of size / 4 / 50
        // requires fewer than 200 of them to differ by more than 3 in some channel.
        std::size_t apart = 0;
        for (std::size_t i = 0; i < own.size(); i += 4) {
            int difference = 0;
            for (std::size_t c = 0; c < 4; ++c) {
                // Bytes are promoted to int before subtracting, so a negative difference is kept
                // for std::abs. The worst channel stands for the pixel.
                difference = std::max(difference, std::abs(own[i + c] - sdl[i + c]));
            }
            largest = std::max(largest, difference);
            apart += difference > 3 ? 1 : 0;
        }
        // Colours within rounding, an edge pixel here and there the other way.
        EXPECT_LT(apart, own.size() / 4 / 50) << apart << " pixels apart, largest " << largest;
        // The green square drawn between the two passes of light keeps one pass over it, not two.
        const Color ownGreen = PixelAt(own, 100, 61, 61);
        const Color sdlGreen = PixelAt(sdl, 100, 61, 61);
        EXPECT_NEAR(ownGreen.r, sdlGreen.r, 2);
        EXPECT_NEAR(ownGreen.g, sdlGreen.g, 2);
        EXPECT_NEAR(ownGreen.b, sdlGreen.b, 2);
        // Even the largest triangle misses this pixel: at y 95 its left edge lies near x 12.6.
        // With no light there the two results must be identical.
        EXPECT_EQ(PixelAt(own, 100, 2, 95), PixelAt(sdl, 100, 2, 95)) << "the background outside all light";
    }
    // Two triangles sharing an edge light each pixel of the edge once.
    const LightScene square{"square",
                            {{{20, 20}, {100, 100, 100, 255}},
                             {{80, 20}, {100, 100, 100, 255}},
                             {{80, 80}, {100, 100, 100, 255}},
                             {{20, 80}, {100, 100, 100, 255}}},
                            {0, 1, 2, 0, 2, 3}};
    renderer->SetBlendsItself(true);
    renderer->SetTarget(target);
    // On black the red channel is the light itself: 100 for one pass, 200 if both triangles light
    // the edge, 0 if neither does.
    renderer->Clear({0, 0, 0, 255});
    renderer->SetBlendMode(Platform::BlendMode::Additive);
    renderer->FillTriangles(square.vertices, square.indices);
    renderer->SetBlendMode(Platform::BlendMode::Alpha);
    const std::vector<uint8_t> lit = renderer->ReadPixels();
    // The shared edge runs from (20, 20) to (80, 80); the loop follows it and leaves out the
    // corners.
    for (int i = 21; i < 79; ++i) {
        EXPECT_EQ(PixelAt(lit, 100, i, i).r, 100) << "on the diagonal at " << i;
    }
    renderer->DestroyTarget(target);
}
