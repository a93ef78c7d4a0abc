/*
 * Checks UI drawing at two levels: the finished pixels and the draw list behind them. The picture
 * tests paint offscreen at 540 x 960, read the pixels back and compare colours at chosen points;
 * they also write PNG files to look at. The draw list tests have a render pass build the list from
 * the canvas and count or inspect its quads, which needs no painter. Particles are tested that way
 * too, with time advanced by hand through Simulate so that the results do not depend on frame
 * timing.
 */
#include "UiTestSupport.h"

#include "Platform/Render/Png.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/SdlUiPainter.h"
#include "Platform/Ui/SpriteAtlas.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "Platform/Ui/UiRenderPass.h"
#include "TestOutput.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using Platform::Color;
using Platform::ColorF;
using Platform::Ui::CanvasGroup;
using Platform::Ui::FillMethod;
using Platform::Ui::Image;
using Platform::Ui::ImageType;
using Platform::Ui::Label;
using Platform::Ui::SdlUiPainter;
using Platform::Ui::SpriteAtlas;
using Platform::Ui::UiRenderPass;
using Platform::Ui::UiTexture;

// A 16 x 16 frame: 4 white pixels of border round a green middle, as a 9-slice sprite.
std::shared_ptr<SpriteAtlas> FrameAtlas() {
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The border covers indices 0 to 3 and 12 to 15 on both axes, which leaves an 8 x 8
            // middle. Green is 255 in both colours, so red and blue alone tell them apart.
            const bool border = x < 4 || x >= 12 || y < 4 || y >= 12;
            uint8_t* p = &pixels[static_cast<std::size_t>((y * 16 + x) * 4)];
            p[0] = border ? 255 : 0;
            p[1] = 255;
            p[2] = border ? 255 : 0;
            p[3] = 255;
        }
    }
    auto atlas = std::make_shared<SpriteAtlas>(std::make_shared<UiTexture>(16, 16, std::move(pixels)));
    // The four border widths must match the 4 pixels painted above; otherwise slicing would
    // stretch part of the white frame or keep some of the green unstretched.
    atlas->Add("frame", {0, 0, 16, 16}, 4, 4, 4, 4);
    return atlas;
}

class UiRenderTest : public UiTest::UiFixture {
protected:
    // The picture's pixel at a world point of the 540 x 960 picture (half the canvas).
    Color Probe(float x, float y) const {
        // Halves the world coordinates and flips y, because picture rows run downwards: (250,
        // 1600) becomes pixel (125, 160). There is no range check, so x must be at least 0 and
        // below 1080, and y above 0 and at most 1920. The pixels must have been read from the
        // painter first.
        const int px = static_cast<int>(x * 0.5f);
        const int py = static_cast<int>((1920.0f - y) * 0.5f);
        const uint8_t* p = &pixels[static_cast<std::size_t>((py * 540 + px) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    std::vector<uint8_t> pixels;
};

// Alpha is left out of the comparison. The tolerance is in steps of 0 to 255 and leaves room for
// rounding in blending and filtering.
void ExpectColor(Color actual, Color expected, int tolerance, const char* where) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

TEST_F(UiRenderTest, DrawsImagesSlicesMasksOpacityAndTextToAPicture) {
    const Color background{20, 30, 60, 255};
    Panel(Root(), "Background", 0, 0, 1080, 1920, {20 / 255.0f, 30 / 255.0f, 60 / 255.0f, 1.0f});
    Panel(Root(), "Red", 100, 1500, 300, 200, {1, 0, 0, 1});

    auto atlas = FrameAtlas();
    auto& sliced = Panel(Root(), "Sliced", 500, 1500, 400, 200);
    sliced.sprite = atlas->Find("frame");
    sliced.type = ImageType::Sliced;
    sliced.borderScale = 4.0f; // 16 canvas units of border

    auto& viewport = Box(Root(), "Viewport", 100, 1000, 300, 200);
    viewport.GetGameObject().AddComponent<Platform::Ui::RectMask>();
    // The panel is 700 wide in a 300-wide viewport, so it would reach x = 800 without the mask.
    // The probe at x = 500 lies in the part that must be cut off.
    Panel(viewport.GetGameObject(), "Wide", 0, 0, 700, 200, {0, 0, 1, 1});

    auto& faded = Box(Root(), "Faded", 600, 1000, 200, 200);
    // The opacity sits on the parent and the white panel is its child, so this also checks that a
    // group's alpha reaches the objects below it.
    faded.GetGameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    Panel(faded.GetGameObject(), "White", 0, 0, 200, 200);

    auto& radial = Panel(Root(), "Radial", 600, 300, 200, 200, {1, 1, 0, 1});
    radial.type = ImageType::Filled;
    radial.fillMethod = FillMethod::Radial360;
    radial.fillAmount = 0.25f;

    auto& label = Box(Root(), "Title", 100, 600, 800, 120).GetGameObject().AddComponent<Label>();
    label.SetFontSize(90.0f);
    label.SetText("<b>VEL</b><color=#00FF00>MORA</color>");

    Platform::Ui::UiObjects::Create(Root(), "Hidden").AddComponent<Image>().color = {1, 0, 1, 1};
    Root().Find("Hidden")->SetActive(false);

    std::string error;
    auto painter = SdlUiPainter::Offscreen(540, 960, &error);
    ASSERT_NE(painter, nullptr) << error;
    // The window size has to equal the painter's size. At 540 x 960 the canvas is scaled by 0.5
    // without bars, which is the mapping Probe assumes.
    canvas->SetScreenSize(540, 960);
    UiRenderPass pass;
    // Clearing comes before drawing and reading back after it, since the pixels are a copy of what
    // the painter holds at that moment.
    painter->Clear({0, 0, 0, 255});
    pass.Draw(*canvas, *painter);
    pixels = painter->ReadPixels();
    ASSERT_EQ(pixels.size(), 540u * 960u * 4u);

    // Written before the colour checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(Platform::WritePng(TestOutput::ScreenFile("render.png"), 540, 960, pixels, &error)) << error;

    ExpectColor(Probe(20, 20), background, 1, "background");
    ExpectColor(Probe(250, 1600), {255, 0, 0, 255}, 1, "red panel");
    ExpectColor(Probe(700, 1600), {0, 255, 0, 255}, 2, "sliced middle");
    // The scaled border is 16 units wide and this point lies 6 units inside the left edge at x =
    // 500. The next one lies 6 units below the top edge at y = 1700.
    ExpectColor(Probe(506, 1600), {255, 255, 255, 255}, 2, "sliced left border");
    ExpectColor(Probe(700, 1694), {255, 255, 255, 255}, 2, "sliced top border");
    ExpectColor(Probe(200, 1100), {0, 0, 255, 255}, 1, "inside the mask");
    ExpectColor(Probe(500, 1100), background, 1, "clipped by the mask");
    // Half white over the background: (20 + 255) / 2 = 137.5, (30 + 255) / 2 = 142.5 and (60 +
    // 255) / 2 = 157.5, rounded up.
    ExpectColor(Probe(700, 1100), {138, 143, 158, 255}, 3, "half-transparent white");
    // The panel's centre is (700, 400), so a fill of 0.25 covers its upper-right quarter, where
    // this point lies. The next point is in the lower-left quarter and must stay unfilled.
    ExpectColor(Probe(750, 450), {255, 255, 0, 255}, 1, "first quarter of the radial fill");
    ExpectColor(Probe(650, 350), background, 1, "the rest of the radial fill");

    // The title: white and green glyph pixels inside its box, nothing right of the text.
    int white = 0, green = 0;
    // A step of 2 units is one pixel, so the scan visits the label's box pixel by pixel. The
    // thresholds skip the blended edges of the glyphs, and the minimum counts leave room for
    // differences in glyph shape.
    for (float x = 100; x < 900; x += 2) {
        for (float y = 600; y < 720; y += 2) {
            const Color c = Probe(x, y);
            white += c.r > 200 && c.g > 200 && c.b > 200;
            green += c.r < 60 && c.g > 200 && c.b < 60;
        }
    }
    EXPECT_GT(white, 200);
    EXPECT_GT(green, 200);
    ExpectColor(Probe(1000, 660), background, 1, "beyond the text");
    ExpectColor(Probe(540, 960), background, 1, "the hidden object draws nothing");
}

// Upright quads of one colour (dimmers, panels, bars) are filled as rectangles: a picture of opaque and translucent
// ones (large translucent ones copied from a tile of their colour), with edges between pixels, over a turned quad
// and under a fan, looks as the same shapes drawn as triangles.
TEST(UiPlainFills, UprightQuadsFilledAsRectanglesLookAsTheirTriangles) {
    using Platform::RenderPoint;
    using Platform::Ui::UiDrawList;
    using Platform::Ui::UiVertex;
    struct Quad {
        float x0, y0, x1, y1;
        Color color;
    };
    const Quad quads[] = {
        {0.0f, 0.0f, 540.0f, 960.0f, {40, 90, 160, 255}},      // an opaque backdrop
        {30.3f, 40.6f, 300.5f, 420.2f, {230, 200, 20, 255}},   // an opaque panel off the pixel grid
        {0.0f, 0.0f, 540.0f, 960.0f, {0, 0, 0, 140}},          // a full-screen dimmer
        {100.25f, 300.75f, 480.5f, 700.4f, {255, 60, 60, 90}}, // a translucent panel off the grid
        {-20.0f, 900.0f, 600.0f, 990.0f, {20, 255, 120, 200}}, // a bar past the edges
    };
    // The texture is null for these shapes, so the zero coordinates select nothing and the vertex
    // colour alone decides.
    const std::array<RenderPoint, 4> uvs{};
    // As quads, or as fans from the middle of the bottom edge: the same pixels, but never an upright quad.
    const auto build = [&](UiDrawList& list, bool asQuads) {
        list.Clear();
        const UiVertex turned[4] = {{270, 100, 0, 0, {255, 255, 255, 200}},
                                    {470, 400, 0, 0, {255, 255, 255, 200}},
                                    {270, 700, 0, 0, {255, 255, 255, 200}},
                                    {70, 400, 0, 0, {255, 255, 255, 200}}};
        for (std::size_t i = 0; i < std::size(quads); ++i) {
            const Quad& q = quads[i];
            if (asQuads) {
                list.AddQuad(nullptr, {RenderPoint{q.x0, q.y1}, {q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}}, uvs,
                             q.color);
            } else {
                // The first vertex is the hub and the others go round the rectangle, which gives
                // three triangles that cover it completely. Here y grows downwards, so y1 is the
                // bottom edge.
                const UiVertex fan[5] = {{(q.x0 + q.x1) * 0.5f, q.y1, 0, 0, q.color},
                                         {q.x0, q.y1, 0, 0, q.color},
                                         {q.x0, q.y0, 0, 0, q.color},
                                         {q.x1, q.y0, 0, 0, q.color},
                                         {q.x1, q.y1, 0, 0, q.color}};
                list.AddFan(nullptr, fan, 5);
            }
            // Inserted after the opaque panel and before the dimmer, so rectangles are painted
            // both under and over a shape that is a fan in both pictures. Painting order has to
            // survive the switch between the two ways of filling.
            if (i == 1) {
                list.AddFan(nullptr, turned, 4);
            }
        }
        // The hub is followed by four tips, and the first tip is repeated at the end to close the
        // shape; without it the last of the four triangles would be missing.
        const UiVertex star[6] = {{400, 200, 0, 0, {0, 255, 255, 160}}, {400, 120, 0, 0, {0, 255, 255, 160}},
                                  {470, 200, 0, 0, {0, 255, 255, 160}}, {400, 280, 0, 0, {0, 255, 255, 160}},
                                  {330, 200, 0, 0, {0, 255, 255, 160}}, {400, 120, 0, 0, {0, 255, 255, 160}}};
        list.AddFan(nullptr, star, 6);
    };
    std::string error;
    std::vector<uint8_t> pictures[2];
    for (const bool asQuads : {true, false}) {
        // A new painter for each picture keeps anything left from the first one out of the second.
        auto painter = SdlUiPainter::Offscreen(540, 960, &error);
        ASSERT_NE(painter, nullptr) << error;
        UiDrawList list;
        build(list, asQuads);
        painter->Clear({0, 0, 0, 255});
        painter->Paint(list, {});
        // Index 0 holds the picture made of rectangles and index 1 the one made of triangles.
        pictures[asQuads ? 0 : 1] = painter->ReadPixels();
        Platform::WritePng(TestOutput::ScreenFile(asQuads ? "as-rectangles.png" : "as-triangles.png"), 540, 960,
                           pictures[asQuads ? 0 : 1], &error);
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    int largest = 0;
    std::size_t apart = 0;
    for (std::size_t i = 0; i < pictures[0].size(); i += 4) {
        int difference = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            // The bytes are promoted to int before the subtraction, so a negative difference does
            // not wrap. A pixel counts by its worst colour channel, and alpha is skipped.
            difference = std::max(difference, std::abs(pictures[0][i + c] - pictures[1][i + c]));
        }
        largest = std::max(largest, difference);
        // Counts pixels that differ by more than 2, for the failure message; the check itself
        // allows a difference of 3.
        apart += difference > 2 ? 1 : 0;
    }
    EXPECT_LE(largest, 3) << apart << " pixels apart";
    // The dimmer really darkened the backdrop, and the translucent panel shows it under itself.
    const auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)) * 4;
        return Color{pictures[0][i], pictures[0][i + 1], pictures[0][i + 2], 255};
    };
    // The point lies outside both panels, so just the dimmer covers the backdrop there. It lets 1
    // - 140 / 255 = 0.45 through: 40, 90 and 160 become about 18, 41 and 72, within the tolerance.
    ExpectColor(at(520, 20), {18, 40, 71, 255}, 3, "dimmed backdrop");
    ExpectColor(at(20, 20), at(520, 20), 0, "dimmed backdrop left and right");
}

TEST_F(UiRenderTest, DrawListFollowsTreeOrderAndSkipsWhatIsNotShown) {
    auto& a = Panel(Root(), "A", 0, 0, 10, 10, {1, 0, 0, 1});
    Panel(a.GetGameObject(), "AChild", 0, 0, 5, 5, {0, 1, 0, 1});
    Panel(Root(), "B", 0, 0, 10, 10, {0, 0, 1, 1});
    Panel(Root(), "Clear", 0, 0, 10, 10, {1, 1, 1, 0});
    auto& gone = Panel(Root(), "Gone", 0, 0, 10, 10);
    // No frame runs after this, so the object must be left out as soon as it is marked for
    // destruction.
    gone.GetGameObject().Destroy();
    auto& off = Panel(Root(), "Off", 0, 0, 10, 10);
    off.SetEnabled(false);
    auto& group = Box(Root(), "Group", 0, 0, 10, 10);
    group.GetGameObject().AddComponent<CanvasGroup>().alpha = 0.0f;
    Panel(group.GetGameObject(), "InGroup", 0, 0, 10, 10);

    UiRenderPass pass;
    const auto& list = pass.Build(*canvas);
    ASSERT_EQ(list.QuadCount(), 3u) << "red, green, blue: no transparent, destroyed, disabled or faded-out quad";
    // A quad takes four vertices, so the three quads start at 0, 4 and 8, and their colours reveal
    // the order in which the tree was walked.
    EXPECT_EQ(list.Vertices()[0].color, (Color{255, 0, 0, 255}));
    EXPECT_EQ(list.Vertices()[4].color, (Color{0, 255, 0, 255})) << "a child after its parent";
    EXPECT_EQ(list.Vertices()[8].color, (Color{0, 0, 255, 255}));
    EXPECT_EQ(list.Batches().size(), 1u) << "plain quads share one batch";
}

TEST_F(UiRenderTest, ParticlesBurstFadeAndDie) {
    auto& emitter =
        Box(Root(), "Burst", 500, 500, 10, 10).GetGameObject().AddComponent<Platform::Ui::UiParticleSystem>();
    emitter.lifetime = 1.0f;
    emitter.colorOverLife = Platform::Ui::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    // Emit makes its particles at once without starting the emitter, which is why it is alive but
    // not playing.
    emitter.Emit(100);
    EXPECT_EQ(emitter.ParticleCount(), 100u);
    EXPECT_TRUE(emitter.IsAlive());
    EXPECT_FALSE(emitter.IsPlaying());

    UiRenderPass pass;
    emitter.Simulate(0.5f);
    const auto& list = pass.Build(*canvas);
    ASSERT_EQ(list.QuadCount(), 100u);
    EXPECT_NEAR(list.Vertices()[0].color.a, 128, 2) << "half way through its life, half faded";

    // The age is now 0.5 + 0.6 = 1.1, past the lifetime of 1, so the whole burst is gone.
    emitter.Simulate(0.6f);
    EXPECT_EQ(emitter.ParticleCount(), 0u);
    EXPECT_FALSE(emitter.IsAlive());

    emitter.rate = 50.0f;
    emitter.Play();
    // A rate of 50 over 0.2 gives 10 particles, and none of them is old enough to have died.
    emitter.Simulate(0.2f);
    EXPECT_EQ(emitter.ParticleCount(), 10u);
}

// Local particles belong to their emitter and move with it; world particles stay where they were emitted.
TEST_F(UiRenderTest, ParticlesMoveWithTheEmitterOnlyInLocalSpace) {
    using Space = Platform::Ui::UiParticleSystem::Space;
    struct Row {
        Space space;
        bool followsTheEmitter;
    };
    for (const Row& row : {Row{Space::Local, true}, Row{Space::World, false}}) {
        SCOPED_TRACE(row.followsTheEmitter ? "local" : "world");
        auto& card = Box(Root(), "Card", 300, 800, 10, 10);
        Panel(card.GetGameObject(), "Marker", 0, 0, 10, 10);
        auto& emitter = Box(card.GetGameObject(), "Emitter", 0, 0, 10, 10)
                            .GetGameObject()
                            .AddComponent<Platform::Ui::UiParticleSystem>();
        // Without a speed of its own the particle moves only if its emitter carries it.
        emitter.minSpeed = emitter.maxSpeed = 0.0f;
        emitter.space = row.space;
        emitter.Emit(1);
        // The marker's quad, then the particle's; each centre is the mean of its four corners.
        const auto centres = [&] {
            UiRenderPass pass;
            const auto& list = pass.Build(*canvas);
            // A fatal check cannot be used in a lambda that returns a value, so the loop below
            // also tests the count before it reads any vertices.
            EXPECT_EQ(list.QuadCount(), 2u);
            std::array<float, 2> x{};
            for (std::size_t q = 0; q < 2 && q < list.QuadCount(); ++q) {
                for (std::size_t v = 0; v < 4; ++v) {
                    x[q] += list.Vertices()[q * 4 + v].x / 4.0f;
                }
            }
            return x;
        };
        const auto before = centres();
        card.anchoredPosition.x += 200.0f;
        const auto after = centres();
        const float markerShift = after[0] - before[0];
        // The marker must really have moved; if both shifts were zero, the local case would pass
        // without showing anything. Comparing with the marker instead of 200 also keeps the check
        // independent of the canvas scale.
        ASSERT_GT(markerShift, 1.0f);
        EXPECT_NEAR(after[1] - before[1], row.followsTheEmitter ? markerShift : 0.0f, 0.01f);
        card.GetGameObject().Destroy();
        // Lets the destruction finish, so that the next round again finds one marker and one
        // particle.
        Frame();
    }
}

} // namespace
