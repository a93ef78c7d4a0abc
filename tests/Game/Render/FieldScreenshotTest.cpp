#include "Game/GameState.h"
#include "RenderFixture.h"

#include "Game/Collectibles/LevelThemeDatabase.h"
#include "Game/Collectibles/SparkSprite.h"
#include "Game/ObstacleExplosion.h"
#include "Game/SpecialSparkController.h"
#include "Game/TrailView.h"
#include "Game/Voronoi/FieldCalculator.h"
#include "Platform/Render/Backdrop.h"
#include "Platform/Render/ColorConversion.h"
#include "Platform/Render/ReferenceCanvas.h"
#include "Platform/Render/SdlRenderer.h"
#include "Platform/Render/WorldView.h"
#include "Platform/Scene/GameObject.h"
#include "UI/ScreenPicture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace RenderTests {
namespace {

using Platform::Color;
using Platform::Vec2;

float Distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

int Sum(Color c) {
    return c.r + c.g + c.b;
}

// Inside a convex outline wound either way: on the same side of every edge.
bool InsideConvex(const std::vector<Vec2>& outline, Vec2 p) {
    int sides = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i];
        const Vec2 b = outline[(i + 1) % outline.size()];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        sides += cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
    }
    return std::abs(sides) == static_cast<int>(outline.size());
}

// Forwards everything to a renderer but has no pictures, so the field draws its halos as the triangles they stand
// for: the picture of a field drawn that way is the one from before halos were pictures.
class WithoutPictures final : public Platform::Renderer {
public:
    explicit WithoutPictures(Platform::Renderer& inner) : inner_(inner) {}
    int OutputWidth() const override { return inner_.OutputWidth(); }
    int OutputHeight() const override { return inner_.OutputHeight(); }
    void Clear(Color color) override { inner_.Clear(color); }
    Platform::RenderTargetId CreateTarget(int width, int height) override { return inner_.CreateTarget(width, height); }
    void DestroyTarget(Platform::RenderTargetId target) override { inner_.DestroyTarget(target); }
    bool SetTarget(Platform::RenderTargetId target) override { return inner_.SetTarget(target); }
    Platform::RenderTargetId CurrentTarget() const override { return inner_.CurrentTarget(); }
    void DrawTarget(Platform::RenderTargetId source, const Platform::RenderRect& dest) override {
        inner_.SetTransform(Transform());
        inner_.DrawTarget(source, dest);
    }
    std::vector<uint8_t> ReadPixels() override { return inner_.ReadPixels(); }
    void Present() override {}

protected:
    void DrawGeometry(std::span<const Platform::ColorVertex> vertices, std::span<const int> indices) override {
        inner_.SetTransform({});
        inner_.SetBlendMode(GetBlendMode());
        inner_.FillTriangles(vertices, indices);
    }

private:
    Platform::Renderer& inner_;
};

// The field drawn offscreen by the software renderer, as the window would show it, with probes of the pixels
// under known things of the field.
class FieldScreenshotTest : public RenderFixture {
protected:
    void SetUp() override {
        std::string error;
        Screen = Platform::SdlRenderer::Offscreen(540, 960, &error);
        ASSERT_NE(Screen, nullptr) << error;
    }
    // The camera's texture belongs to the screen's renderer, which must outlive it, as in the app.
    void TearDown() override { LoopHolder.reset(); }

    // Runs the render passes (the camera draws the field into its texture) and reads the texture back.
    void Paint() {
        Platform::RenderPasses::RunAll(*Screen);
        ASSERT_TRUE(Screen->SetTarget(Camera->RenderTexture()));
        Pixels = Screen->ReadPixels();
        Screen->SetTarget(Platform::Renderer::MainOutput);
        ASSERT_EQ(Pixels.size(), 540U * 540U * 4U);
    }

    Platform::WorldView View() const {
        return {{0.0f, 0.0f}, Game::CameraController::ViewHalfSize, Camera->TextureSize()};
    }

    Color At(Vec2 world) const {
        const Platform::RenderPoint p = View().ToPixels(world);
        const int x = std::clamp(static_cast<int>(p.x), 0, 539);
        const int y = std::clamp(static_cast<int>(p.y), 0, 539);
        const std::size_t i = (static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)) * 4;
        return {Pixels[i], Pixels[i + 1], Pixels[i + 2], Pixels[i + 3]};
    }

    // The brightest pixel within radius (world units) of a point.
    int BrightestAround(Vec2 world, float radius) const {
        int best = 0;
        const float step = 1.0f / View().PixelsPerUnit();
        for (float dx = -radius; dx <= radius; dx += step) {
            for (float dy = -radius; dy <= radius; dy += step) {
                best = std::max(best, Sum(At({world.x + dx, world.y + dy})));
            }
        }
        return best;
    }

    // The pixels well inside a convex outline, row by row.
    std::vector<Color> PatchInside(const std::vector<Vec2>& outline) const {
        Vec2 centre;
        for (const Vec2& p : outline) {
            centre = centre + p * (1.0f / static_cast<float>(outline.size()));
        }
        std::vector<Vec2> inner;
        for (const Vec2& p : outline) {
            inner.push_back({centre.x + (p.x - centre.x) * 0.8f, centre.y + (p.y - centre.y) * 0.8f});
        }
        float minX = inner[0].x, maxX = inner[0].x, minY = inner[0].y, maxY = inner[0].y;
        for (const Vec2& p : inner) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        std::vector<Color> patch;
        const float step = 1.0f / View().PixelsPerUnit();
        for (float x = minX; x <= maxX; x += step) {
            for (float y = minY; y <= maxY; y += step) {
                if (InsideConvex(inner, {x, y})) {
                    patch.push_back(At({x, y}));
                }
            }
        }
        return patch;
    }

    // The most two patches differ at one pixel, summed over its channels.
    static int LargestDifference(const std::vector<Color>& a, const std::vector<Color>& b) {
        int largest = 0;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            largest =
                std::max(largest, std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b));
        }
        return largest;
    }

    void Save(const std::string& name) {
        ScreenPicture::SavePng(name + "-field.png", 540, 540, Pixels);
        // The whole screen: the backdrop with the field's picture in its square.
        Screen->SetTransform(Platform::CanvasTransform::Letterbox(540.0f, 960.0f, Platform::ReferenceCanvas::Width,
                                                                  Platform::ReferenceCanvas::Height));
        Platform::Backdrop backdrop;
        backdrop.fieldPicture = Platform::RenderPasses::FieldPicture();
        backdrop.Draw(*Screen);
        ScreenPicture::SavePng(name + "-screen.png", 540, 960, Screen->ReadPixels());
    }

    // Far from every spark, and not one of the given obstacles.
    bool Quiet(Vec2 point, float clearance) const {
        for (const auto& ball : Field->Balls()) {
            if (Distance(ball->Position(), point) < clearance) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<Platform::SdlRenderer> Screen;
    std::vector<uint8_t> Pixels;
};

TEST_F(FieldScreenshotTest, ThreeLevelThemesMidPlayShowObstaclesSparksTrailsSparklesAndFragments) {
    const Game::Collectibles::LevelThemeDatabase database = Game::Collectibles::LevelThemeDatabase::Load();
    struct Case {
        const char* id;
        std::size_t variant;
        const char* name;
    };
    const Case cases[] = {{"default", 0, "ember-field"}, {"unlock75", 0, "brickwork"}, {"unlock150", 1, "orbit-rings"}};
    // Hits barely scratch the obstacles: the few of a themed level all stand when the picture is taken, however the
    // sparks happened to fly.
    Upgrades.BallDamage = 1e-9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& variants = database.GetLevelThemeModel(c.id).LevelThemes();
        ASSERT_GT(variants.size(), c.variant);
        UseTheme(variants[c.variant]);
        if (Loop.GetScene().Find("FieldView") != nullptr) {
            Loop.GetScene().Find("FieldView")->Destroy();
            Loop.GetScene().Find("Field")->Destroy();
            RunFrames(1);
        }
        Env.State().CurrentLevel = 15;
        Env.State().CurrentBalls = {6, 3, 2, 1, 0, 0};
        Build();
        RunSeconds(1.0, 1.0 / 30.0);

        // Break the largest obstacle away from the sparks, sparkle on another one.
        const auto& obstacles = Field->Obstacles();
        ASSERT_GE(obstacles.size(), 4U);
        std::vector<Game::Obstacle*> quiet;
        for (const auto& obstacle : obstacles) {
            if (Quiet(obstacle->SitePosition(), 0.7f)) {
                quiet.push_back(obstacle.get());
            }
        }
        ASSERT_GE(quiet.size(), 3U);
        std::sort(quiet.begin(), quiet.end(), [](const Game::Obstacle* a, const Game::Obstacle* b) {
            return Game::Voronoi::FieldCalculator::CalculateArea(a->ObstacleModel().Polygons) >
                   Game::Voronoi::FieldCalculator::CalculateArea(b->ObstacleModel().Polygons);
        });
        Game::Obstacle* victim = quiet[0];
        const Vec2 victimSite = victim->SitePosition();
        const Game::Obstacle* sparkled = quiet[1];
        // The untouched one farthest from the growing fragments.
        const Game::Obstacle* plain = *std::max_element(quiet.begin() + 2, quiet.end(), [&](auto* a, auto* b) {
            return Distance(a->SitePosition(), victimSite) < Distance(b->SitePosition(), victimSite);
        });
        // Broken by a hit, so that its fragments take the colours of its hit points, as in play.
        Upgrades.BallDamage = 1e300;
        victim->Damage(*Field->Balls().front(), victimSite);
        Upgrades.BallDamage = 1e-9;
        ASSERT_GT(Effects().ActiveFragments(), 0);
        Effects().PlayHitSparkle(sparkled->SitePosition());
        RunFrames(2, 1.0 / 60.0);
        Paint();
        Save(c.name);

        // An untouched obstacle shows its colour, lit a little by the light and never darker.
        const Color expected = Platform::ToColor(plain->MaterialColor());
        const Color seen = At(plain->SitePosition());
        EXPECT_GE(Sum(seen) + 30, Sum(expected)) << "obstacle";
        EXPECT_LE(std::abs(seen.r - expected.r) + std::abs(seen.g - expected.g) + std::abs(seen.b - expected.b), 150)
            << "obstacle";
        // Sparks: the bright core of their colour (cyan at rest, blue in the flash of a hit).
        int sparksSeen = 0;
        for (const auto& ball : Field->Balls()) {
            const Color core = At(ball->Position());
            sparksSeen += core.b > 220 && Sum(core) > 450 ? 1 : 0;
        }
        EXPECT_GE(sparksSeen, static_cast<int>(Field->Balls().size()) / 2) << "sparks";
        // Trails behind every spark above merge level 0.
        for (const auto& ball : Field->Balls()) {
            if (ball->MergeLevel() > 0) {
                const Game::TrailView* trail = nullptr;
                for (const auto& child : ball->GetGameObject().Children()) {
                    trail = trail != nullptr ? trail : child->GetComponent<Game::TrailView>();
                }
                ASSERT_NE(trail, nullptr);
                EXPECT_GE(trail->TrailRenderer()->PointCount(), 2);
            }
        }
        // The sparkle brightens its obstacle around the hit.
        EXPECT_GE(BrightestAround(sparkled->SitePosition(), 0.12f),
                  Sum(Platform::ToColor(sparkled->MaterialColor())) + 60)
            << "sparkle";
        // Fragments cover the broken obstacle's place; once they have faded only the background is left.
        const std::vector<Vec2> victimOutline = victim->ObstacleModel().Polygons;
        const std::vector<Color> withFragments = PatchInside(victimOutline);
        const int level = Env.State().CurrentLevel;
        // Longer than the slowest fade of a plain obstacle's fragments, with the sparks held where they are so that
        // none of them or their trails comes into the place the broken obstacle left open.
        Field->Pause();
        RunSeconds(1.8, 0.1);
        Field->Unpause();
        // Unless the next level has put an obstacle there.
        if (Env.State().CurrentLevel == level) {
            Paint();
            EXPECT_GE(LargestDifference(withFragments, PatchInside(victimOutline)), 30) << "fragments";
        }
    }
}

TEST_F(FieldScreenshotTest, ObstacleMeshesAreBuiltOncePerLayoutAndRecolouredByHits) {
    Build();
    Paint();
    const int builds = Camera->GetFieldRenderer().ObstacleMeshBuilds();
    EXPECT_EQ(Camera->GetFieldRenderer().CachedObstacles(),
              Field->Obstacles().size() + Field->ObstacleBlockers().size());
    Paint();
    EXPECT_EQ(Camera->GetFieldRenderer().ObstacleMeshBuilds(), builds);

    // A hit changes the colour, not the mesh.
    Game::Obstacle& target = *Field->Obstacles().back();
    const Color before = At(target.SitePosition());
    target.TakePreviewDamage(target.Hitpoints() * 0.9);
    Paint();
    EXPECT_EQ(Camera->GetFieldRenderer().ObstacleMeshBuilds(), builds);
    EXPECT_NE(At(target.SitePosition()), before);

    // A kill changes the layout: one rebuild.
    target.TakePreviewDamage(1e300);
    Paint();
    EXPECT_EQ(Camera->GetFieldRenderer().ObstacleMeshBuilds(), builds + 1);
    Paint();
    EXPECT_EQ(Camera->GetFieldRenderer().ObstacleMeshBuilds(), builds + 1);
}

// Probes of the looks the field gives its sparks and its gift: a spark of every merge level in its level's colour
// (the default theme's circles, then the drop theme's outline), the special sparks in shapes of their own with the
// ghost's haze, and the particles rising over a gift obstacle in its colour.
TEST_F(FieldScreenshotTest, SparksOfEveryMergeLevelShowTheirLevelsColourAndAGiftItsParticles) {
    const int level = 12;
    Env.State().CurrentLevel = level;
    Env.State().LastGiftObstacleLevel = level;
    Env.State().CurrentBalls = {1, 1, 1, 1, 1, 1};
    Env.State().UnlockedMergeLevels = {0, 1, 2, 3, 4, 5};
    Env.State().ResetHighestBallMergeLevel();
    Build(false);
    // Held still from the start: a spark of merge level 5 would break the level's obstacles within moments.
    Field->StartLevel(level, nullptr, 0.0, true, false);
    Field->AddSpecialSpark(Game::SpecialSparkType::Ghost);
    Field->AddSpecialSpark(Game::SpecialSparkType::Drill);
    Field->Pause();
    const Game::Obstacle* gift = nullptr;
    for (const auto& obstacle : Field->Obstacles()) {
        gift = obstacle->IsGift() ? obstacle.get() : gift;
    }
    ASSERT_NE(gift, nullptr);

    // The sparks in a row along the bottom, facing up.
    std::vector<Game::Ball*> sparks(6, nullptr);
    for (const auto& ball : Field->Balls()) {
        sparks.at(static_cast<std::size_t>(ball->MergeLevel())) = ball.get();
    }
    for (std::size_t i = 0; i < sparks.size(); ++i) {
        ASSERT_NE(sparks[i], nullptr);
        sparks[i]->SetPosition({-2.0f + 0.8f * static_cast<float>(i), -2.3f});
        sparks[i]->TurnAlong({0.0f, 1.0f});
    }
    // The ghost and the drill apart from each other, above the row.
    for (const auto& spark : Field->SpecialSparks()->Sparks()) {
        const bool ghost = spark->SpecialSparkType() == Game::SpecialSparkType::Ghost;
        spark->SetPosition({ghost ? -1.0f : 1.0f, -1.5f});
        spark->TurnAlong({1.0f, 1.0f});
    }
    RunFrames(60, 1.0 / 30.0);
    Paint();
    Save("spark-looks");

    // The body of each spark, between its bright core and its rim, shows its level's colour.
    for (std::size_t i = 0; i < sparks.size(); ++i) {
        SCOPED_TRACE("merge level " + std::to_string(i));
        const float radius = sparks[i]->Values().Radius;
        const Color seen = At(sparks[i]->Position() + Vec2{0.72f * radius, 0.0f});
        const Color expected = Platform::ToColor(Game::Collectibles::SparkSprite::LevelColor(static_cast<int>(i)));
        EXPECT_LE(std::abs(seen.r - expected.r) + std::abs(seen.g - expected.g) + std::abs(seen.b - expected.b), 40)
            << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
    }
    // Neighbouring levels look apart.
    for (std::size_t i = 1; i < sparks.size(); ++i) {
        const Color a = Platform::ToColor(Game::Collectibles::SparkSprite::LevelColor(static_cast<int>(i - 1)));
        const Color b = Platform::ToColor(Game::Collectibles::SparkSprite::LevelColor(static_cast<int>(i)));
        EXPECT_GE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 80) << i;
    }

    // Over the gift, its particles: pixels of the cell that differ from the cell's flat colour.
    const std::vector<Vec2>& polygon = gift->ObstacleModel().Polygons;
    const auto inside = [&polygon](Vec2 p) {
        bool in = false;
        for (std::size_t a = 0, b = polygon.size() - 1; a < polygon.size(); b = a++) {
            if ((polygon[a].y > p.y) != (polygon[b].y > p.y) &&
                p.x < (polygon[b].x - polygon[a].x) * (p.y - polygon[a].y) / (polygon[b].y - polygon[a].y) +
                          polygon[a].x) {
                in = !in;
            }
        }
        return in;
    };
    const Color flat = At(gift->SitePosition());
    int cellPixels = 0;
    int glittering = 0;
    const float step = 1.0f / View().PixelsPerUnit();
    for (float x = -2.8f; x < 2.8f; x += step) {
        for (float y = -2.8f; y < 2.8f; y += step) {
            if (!inside({x, y}) || !Quiet({x, y}, 0.4f)) {
                continue;
            }
            ++cellPixels;
            const Color c = At({x, y});
            glittering += std::abs(c.r - flat.r) + std::abs(c.g - flat.g) + std::abs(c.b - flat.b) > 12 ? 1 : 0;
        }
    }
    ASSERT_GT(cellPixels, 100);
    EXPECT_GT(glittering, cellPixels / 50) << glittering << " of " << cellPixels;
    EXPECT_GT(gift->GiftParticleSystem()->Particles().size(), 10U);
    // The ghost trails a haze of particles.
    const Game::Ball* ghost = nullptr;
    for (const auto& spark : Field->SpecialSparks()->Sparks()) {
        ghost = spark->SpecialSparkType() == Game::SpecialSparkType::Ghost ? spark.get() : ghost;
    }
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(ghost->GhostParticles(), nullptr);
    EXPECT_GT(ghost->GhostParticles()->Particles().size(), 5U);
}

// The obstacles live in the kept scenery and only those that changed are drawn again: after a frame that changes
// nothing, a hit that changes an obstacle's look, a destroyed obstacle and another level, the field's picture is the
// one drawn afresh, and the change shows where it happened.
TEST_F(FieldScreenshotTest, KeptSceneryShowsChangedObstaclesAsAFreshDrawingDoes) {
    Env.State().CurrentLevel = 1931;
    Env.State().CurrentBalls = {};
    Build(false);
    Field->StartLevel(1931, nullptr, 0.0, true, false);
    RunSeconds(0.5, 1.0 / 30.0);
    const auto standing = [&](std::size_t skip) -> Game::Obstacle* {
        for (const auto& obstacle : Field->Obstacles()) {
            if (!obstacle->IsDead() && !obstacle->IsBlocker() && !obstacle->IsGift() && skip-- == 0) {
                return obstacle.get();
            }
        }
        return nullptr;
    };
    // The field as the kept scenery gives it, against the same field drawn with no targets to keep anything in.
    const auto expectFresh = [&](const char* what) {
        SCOPED_TRACE(what);
        Paint();
        const std::vector<uint8_t> kept = Pixels;
        WithoutPictures fresh(*Screen);
        Platform::RenderPasses::RunAll(fresh);
        ASSERT_TRUE(Screen->SetTarget(Camera->RenderTexture()));
        const std::vector<uint8_t> drawn = Screen->ReadPixels();
        Screen->SetTarget(Platform::Renderer::MainOutput);
        ASSERT_EQ(drawn.size(), kept.size());
        int largest = 0;
        std::size_t apart = 0;
        for (std::size_t i = 0; i < drawn.size(); i += 4) {
            int difference = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                difference = std::max(difference, std::abs(drawn[i + c] - kept[i + c]));
            }
            apart += difference > 2 ? 1 : 0;
            largest = std::max(largest, difference);
        }
        // The light's gradient copied from its own target rounds a little otherwise near where the light hangs.
        EXPECT_LE(largest, 8);
        EXPECT_LT(static_cast<double>(apart) / static_cast<double>(drawn.size() / 4), 0.005) << apart << " apart";
        Pixels = kept;
    };
    expectFresh("first frame");
    const std::vector<uint8_t> first = Pixels;
    expectFresh("unchanged frame");
    EXPECT_EQ(Pixels, first);

    Game::Obstacle* hit = standing(0);
    ASSERT_NE(hit, nullptr);
    const Color before = At(hit->SitePosition());
    hit->TakePreviewDamage(hit->Hitpoints() * 0.7);
    expectFresh("an obstacle hit");
    EXPECT_NE(At(hit->SitePosition()), before);

    Game::Obstacle* doomed = standing(1);
    ASSERT_NE(doomed, nullptr);
    const Vec2 where = doomed->SitePosition();
    const Color alive = At(where);
    doomed->TakePreviewDamage(doomed->Hitpoints());
    RunFrames(1);
    expectFresh("an obstacle destroyed");
    EXPECT_NE(At(where), alive);

    Field->StartLevel(1932, nullptr, 0.0, true, false);
    RunSeconds(0.2, 1.0 / 30.0);
    expectFresh("another level");
}

// Halos are copies of pictures made once per size and colour, where they were blended triangles: a crowded late
// field looks the same either way, all but a few pixels in a thousand within four levels.
TEST_F(FieldScreenshotTest, HalosDrawnAsPicturesLookAsTheTrianglesTheyStandFor) {
    Env.State().CurrentLevel = 1931;
    Env.State().CurrentBalls = {20, 15, 10, 8, 5, 2};
    Env.State().UnlockedMergeLevels = {0, 1, 2, 3, 4, 5};
    Build(false);
    Field->StartLevel(1931, nullptr, 0.0, true, false);
    RunSeconds(2.0, 1.0 / 30.0);
    Paint();
    const std::vector<uint8_t> pictures = Pixels;
    WithoutPictures triangles(*Screen);
    Platform::RenderPasses::RunAll(triangles);
    ASSERT_TRUE(Screen->SetTarget(Camera->RenderTexture()));
    const std::vector<uint8_t> before = Screen->ReadPixels();
    Screen->SetTarget(Platform::Renderer::MainOutput);
    ScreenPicture::SavePng("halos-as-pictures-field.png", 540, 540, pictures);
    ScreenPicture::SavePng("halos-as-triangles-field.png", 540, 540, before);
    ASSERT_EQ(before.size(), pictures.size());
    const auto [largest, apart] = ScreenPicture::Compare(before, pictures, 4);
    const std::size_t pixels = before.size() / 4;
    // Where two lights overlap their order has changed, and a picture sits up to half a pixel off its spark.
    EXPECT_LE(largest, 40);
    EXPECT_LT(static_cast<double>(apart) / static_cast<double>(pixels), 0.005) << apart << " pixels apart";
}

// Trails, their particles, halos and hit sparkles are light that the renderer blends into the field's picture
// itself, where SDL blended every triangle through a scratch surface: a crowded late field looks the same either
// way, all but a few pixels in a thousand within four levels, and the light shows around every spark.
TEST_F(FieldScreenshotTest, LightBlendedByTheRendererLooksAsSdlBlendsIt) {
    Env.State().CurrentLevel = 1931;
    Env.State().CurrentBalls = {20, 15, 10, 8, 5, 2};
    Env.State().UnlockedMergeLevels = {0, 1, 2, 3, 4, 5};
    Build(false);
    Field->StartLevel(1931, nullptr, 0.0, true, false);
    RunSeconds(2.0, 1.0 / 30.0);
    for (const auto& obstacle : Field->Obstacles()) {
        if (!obstacle->IsDead()) {
            Effects().PlayHitSparkle(obstacle->SitePosition());
        }
    }
    RunFrames(2);
    ASSERT_GT(Effects().Effects().size(), 20U);
    ASSERT_TRUE(Screen->BlendsItself());
    Paint();
    const std::vector<uint8_t> own = Pixels;
    Screen->SetBlendsItself(false);
    Paint();
    const std::vector<uint8_t> sdl = Pixels;
    Screen->SetBlendsItself(true);
    ScreenPicture::SavePng("light-blended-by-the-renderer-field.png", 540, 540, own);
    ScreenPicture::SavePng("light-blended-by-sdl-field.png", 540, 540, sdl);
    ASSERT_EQ(own.size(), sdl.size());
    const auto [largest, apart] = ScreenPicture::Compare(own, sdl, 4);
    const std::size_t pixels = own.size() / 4;
    // Where SDL rounds a corner to half a pixel an edge pixel may go the other way.
    EXPECT_LE(largest, 60);
    EXPECT_LT(static_cast<double>(apart) / static_cast<double>(pixels), 0.005) << apart << " pixels apart";
    // Probes beside each spark, inside its halo: lit alike both ways.
    Pixels = own;
    std::vector<Color> ownProbes;
    for (const auto& ball : Field->Balls()) {
        const float r = ball->Values().Radius * ball->Scale();
        ownProbes.push_back(At({ball->Position().x + 1.7f * r, ball->Position().y}));
    }
    Pixels = sdl;
    std::size_t i = 0;
    for (const auto& ball : Field->Balls()) {
        const float r = ball->Values().Radius * ball->Scale();
        const Color seen = At({ball->Position().x + 1.7f * r, ball->Position().y});
        const Color mine = ownProbes[i++];
        EXPECT_NEAR(mine.r, seen.r, 6);
        EXPECT_NEAR(mine.g, seen.g, 6);
        EXPECT_NEAR(mine.b, seen.b, 6);
    }
}

} // namespace
} // namespace RenderTests
