/*
 * Paints one frame of the field in layers, from the lit background up to the additive effects,
 * into whatever target the renderer has current. Slow-changing layers are kept between frames: the
 * lit background in one target, and the background with obstacles in a second, which is patched
 * when only obstacle colours change. Moving things are gathered afresh in two shared batches and
 * flushed before the blend mode changes under them. Draw fixes the light's reach first, since
 * background, obstacles and cache checks must agree on it. Both kept targets belong to the first
 * renderer that draws; another renderer gets the scenery drawn directly.
 */
#include "Game/FieldRenderer.h"

#include "Game/Ball.h"
#include "Game/Collectibles/SparkSprite.h"
#include "Game/Collectibles/SparkTheme.h"
#include "Game/FieldController.h"
#include "Game/FieldLight.h"
#include "Game/FieldVisualEffectController.h"
#include "Game/Obstacle.h"
#include "Game/ObstacleExplosion.h"
#include "Game/SpecialSparkController.h"
#include "Game/TrailView.h"
#include "Platform/Render/ColorConversion.h"
#include "Platform/Render/Renderer.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Game {

namespace {

constexpr int GlowRimPoints = 40;
// The longest outline ShapeOutline writes, so a buffer passed to it needs room for at least this
// many points; AddSpark keeps 24.
constexpr int SparkCirclePoints = 14;
// Sets the corners of both forms of a halo, the fan in DrawSparks and the octagon in
// HaloPictureFor, so the two have the same shape.
constexpr int SparkGlowPoints = 8;
// Where the light hangs over the field, and how far its glow reaches with no glossiness.
constexpr Platform::Vec2 LightPosition{0.0f, 0.9f};
constexpr float MatteLightReach = 5.2f;
constexpr float ObstacleLightShare = 0.45f;

Platform::ColorF Scaled(Platform::ColorF c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Moves each channel the given share of its way to white and leaves alpha alone: 0.2 lifted by
// 0.25 gives 0.2 + 0.8 * 0.25 = 0.4.
Platform::ColorF Lifted(Platform::ColorF c, float toward) {
    return {c.r + (1.0f - c.r) * toward, c.g + (1.0f - c.g) * toward, c.b + (1.0f - c.b) * toward, c.a};
}

// The shape of a spark in its own frame: x across, y along the way it faces, radius 1.
int ShapeOutline(FieldRenderer::SparkShape shape, Platform::Vec2* out) {
    // Each case returns how many points it wrote. The points run counterclockwise in the spark's
    // frame, starting at the tip for the diamond, arrow and drill, and at (1, 0) for the drop and
    // circle.
    switch (shape) {
    case FieldRenderer::SparkShape::Diamond:
        out[0] = {0.0f, 1.25f};
        out[1] = {-0.8f, 0.0f};
        out[2] = {0.0f, -1.25f};
        out[3] = {0.8f, 0.0f};
        return 4;
    case FieldRenderer::SparkShape::Arrow:
        // The third point is the notch at the back. With the tip first, a fan from that point
        // still covers this concave outline with two triangles: tip, left, notch and tip, notch,
        // right.
        out[0] = {0.0f, 1.3f};
        out[1] = {-0.95f, -0.75f};
        out[2] = {0.0f, -0.3f};
        out[3] = {0.95f, -0.75f};
        return 4;
    case FieldRenderer::SparkShape::Drop: {
        // Round at the front, drawn out to a point behind.
        int n = 0;
        // Both ends are included, so nine points run from (1, 0) over the front at (0, 1) to (-1,
        // 0). The three tail points after them make 12.
        for (int i = 0; i <= 8; ++i) {
            const float a = std::numbers::pi_v<float> * static_cast<float>(i) / 8.0f;
            out[n++] = {std::cos(a), std::sin(a)};
        }
        out[n++] = {-0.55f, -0.9f};
        out[n++] = {0.0f, -1.7f};
        out[n++] = {0.55f, -0.9f};
        return n;
    }
    case FieldRenderer::SparkShape::Drill: {
        // A bit with its point ahead and a broad collar behind, grooved by the notches of its sides.
        out[0] = {0.0f, 1.6f};
        out[1] = {-0.35f, 0.9f};
        out[2] = {-0.55f, 0.9f};
        out[3] = {-0.7f, 0.2f};
        out[4] = {-0.95f, 0.2f};
        out[5] = {-0.95f, -0.7f};
        out[6] = {0.95f, -0.7f};
        out[7] = {0.95f, 0.2f};
        out[8] = {0.7f, 0.2f};
        out[9] = {0.55f, 0.9f};
        out[10] = {0.35f, 0.9f};
        return 11;
    }
    case FieldRenderer::SparkShape::Turret:
        // The round base; AddSpark puts the barrel on it.
        break;
    case FieldRenderer::SparkShape::Circle:
        break;
    }
    // Both the circle and the turret leave the switch to arrive here. The last point stops one
    // step short of a full turn, so the first is not repeated.
    for (int i = 0; i < SparkCirclePoints; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / SparkCirclePoints;
        out[i] = {std::cos(a), std::sin(a)};
    }
    return SparkCirclePoints;
}

} // namespace

// Gives each level a circle in its level colour, the same look SetSparkTheme falls back to, so
// sparks can be drawn before a theme is set.
FieldRenderer::FieldRenderer() {
    for (int level = 0; level < static_cast<int>(_looks.size()); ++level) {
        _looks[static_cast<std::size_t>(level)].Color = Collectibles::SparkSprite::LevelColor(level);
    }
    _points.reserve(64);
}

FieldRenderer::SparkShape FieldRenderer::ShapeOfSprite(std::string_view spriteName) {
    switch (Collectibles::SparkSprite::ShapeOf(spriteName)) {
    case Collectibles::SparkSprite::Shape::Drop:
        return SparkShape::Drop;
    case Collectibles::SparkSprite::Shape::Arrow:
        return SparkShape::Arrow;
    case Collectibles::SparkSprite::Shape::Diamond:
        return SparkShape::Diamond;
    case Collectibles::SparkSprite::Shape::Circle:
        break;
    }
    return SparkShape::Circle;
}

// Overwrites both shape and colour at each level, so nothing of an earlier theme remains. A level
// the theme has no sprite for gets a circle in the level's own colour. LookOf reads these looks
// whenever a spark is drawn, so no drawing cache needs resetting here.
void FieldRenderer::SetSparkTheme(const Collectibles::SparkTheme& theme) {
    for (int level = 0; level < static_cast<int>(_looks.size()); ++level) {
        const std::optional<std::string> sprite = theme.GetFieldSpriteForSparkLevel(level);
        SparkLook& look = _looks[static_cast<std::size_t>(level)];
        look.Shape = sprite ? ShapeOfSprite(*sprite) : SparkShape::Circle;
        look.Color =
            sprite ? Collectibles::SparkSprite::ColorOf(*sprite) : Collectibles::SparkSprite::LevelColor(level);
    }
}

int FieldRenderer::Outline(SparkShape shape, Platform::Vec2* out) {
    return ShapeOutline(shape, out);
}

FieldRenderer::SparkShape FieldRenderer::ShapeOfLevel(int mergeLevel) const {
    if (mergeLevel < 0 || mergeLevel >= static_cast<int>(_looks.size())) {
        return SparkShape::Circle;
    }
    return _looks[static_cast<std::size_t>(mergeLevel)].Shape;
}

// A merge level inside the table wins over the special type. Outside it the default white circle
// stays, unless the type is Drill or Spawner, which change only the shape. The ball's own colour
// is then multiplied in channel by channel, alpha included: a look alpha of 1 under a tint alpha
// of 0.5 draws at 0.5.
FieldRenderer::SparkLook FieldRenderer::LookOf(const Ball& ball) const {
    const Platform::ColorF tint = ball.SpriteColor();
    SparkLook look;
    if (ball.MergeLevel() >= 0 && ball.MergeLevel() < static_cast<int>(_looks.size())) {
        look = _looks[static_cast<std::size_t>(ball.MergeLevel())];
    } else if (ball.SpecialSparkType() == SpecialSparkType::Drill) {
        look.Shape = SparkShape::Drill;
    } else if (ball.SpecialSparkType() == SpecialSparkType::Spawner) {
        look.Shape = SparkShape::Turret;
    }
    look.Color = {look.Color.r * tint.r, look.Color.g * tint.g, look.Color.b * tint.b, look.Color.a * tint.a};
    return look;
}

// Compares identities, not geometry: the view, then each obstacle's address and incarnation in
// cached order. A polygon altered without a new incarnation would go on being drawn in its old
// form, while a mere change of order in the lists does force a rebuild.
bool FieldRenderer::CacheMatches(const FieldController& field, const Platform::WorldView& view) const {
    if (view.center != _cachedView.center || view.halfSize != _cachedView.halfSize ||
        view.pixels != _cachedView.pixels) {
        return false;
    }
    const auto& live = field.Obstacles();
    const auto& blockers = field.ObstacleBlockers();
    if (live.size() + blockers.size() != _cached.size()) {
        return false;
    }
    // One index runs on through both lists, so 2 blockers and 30 live obstacles use entries 0 to 1
    // and 2 to 31. The size check above keeps it inside _cached.
    std::size_t i = 0;
    for (const auto* list : {&blockers, &live}) {
        for (const auto& obstacle : *list) {
            const CachedObstacle& cached = _cached[i++];
            if (cached.obstacle != obstacle.get() || cached.incarnation != obstacle->Incarnation()) {
                return false;
            }
        }
    }
    return true;
}

// Appends one obstacle to the shared vertex and index arrays and records its ranges there. A
// polygon of fewer than three points still gets an entry, with a vertex count of 0, because
// CacheMatches expects one entry per obstacle. A four-cornered polygon adds 5 vertices and 12
// indices.
void FieldRenderer::AddObstacleMesh(const Obstacle& obstacle, const Platform::WorldView& view) {
    const std::vector<Platform::Vec2>& polygon = obstacle.ObstacleModel().Polygons;
    CachedObstacle entry;
    entry.obstacle = &obstacle;
    entry.incarnation = obstacle.Incarnation();
    entry.firstVertex = static_cast<int>(_obstacleVertices.size());
    if (polygon.size() >= 3) {
        Platform::Vec2 centre;
        for (const Platform::Vec2& p : polygon) {
            centre = centre + p;
        }
        centre = centre * (1.0f / static_cast<float>(polygon.size()));
        // A fan around the centroid (convex cells contain it), its rim drawn a little inside the polygon.
        const int hub = static_cast<int>(_obstacleVertices.size());
        _obstacleVertices.push_back({view.ToPixels(centre), {}});
        // Pushed in step with _obstacleVertices, so one index finds the same point in pixels and
        // in field units. ColourObstacles depends on that pairing.
        _obstacleWorld.push_back(centre);
        for (const Platform::Vec2& p : polygon) {
            const Platform::Vec2 in = centre - p;
            const float length = std::sqrt(in.x * in.x + in.y * in.y);
            // The inset as a share of the way to the centre: a corner 0.3 away moves 0.018 / 0.3 =
            // 0.06 of it. The cap of a half keeps tiny polygons from collapsing or turning inside
            // out, and a corner lying on the centre is not divided by zero.
            const float share = length > 0.0f ? std::min(0.5f, ObstacleInset / length) : 0.0f;
            _obstacleVertices.push_back({view.ToPixels(p + in * share), {}});
            _obstacleWorld.push_back(p + in * share);
        }
        const auto rim = static_cast<int>(polygon.size());
        entry.firstIndex = static_cast<int>(_obstacleIndices.size());
        entry.indexCount = 3 * rim;
        for (int i = 0; i < rim; ++i) {
            _obstacleIndices.push_back(hub);
            _obstacleIndices.push_back(hub + 1 + i);
            // The remainder closes the fan: with four corners the last triangle joins corner 3
            // back to corner 0.
            _obstacleIndices.push_back(hub + 1 + (i + 1) % rim);
        }
    }
    entry.vertexCount = static_cast<int>(_obstacleVertices.size()) - entry.firstVertex;
    _cached.push_back(entry);
}

void FieldRenderer::RebuildObstacleMeshes(const FieldController& field, const Platform::WorldView& view) {
    _cached.clear();
    _obstacleVertices.clear();
    _obstacleWorld.clear();
    _obstacleIndices.clear();
    // Blockers first: the same order CacheMatches walks.
    for (const auto& obstacle : field.ObstacleBlockers()) {
        AddObstacleMesh(*obstacle, view);
    }
    for (const auto& obstacle : field.Obstacles()) {
        AddObstacleMesh(*obstacle, view);
    }
    _cachedView = view;
    // DrawScenery compares this count with the one it last drew, and so learns that the kept
    // scenery shows an older set of obstacles. The new entries carry no drawn colour yet.
    ++_meshBuilds;
}

// Writes new colours into the cached vertices without drawing them, and compares each with the
// colour the kept scenery holds. It reads the obstacles through the pointers in _cached, so it
// must run after CacheMatches has confirmed or rebuilt them in the same frame. The reach must be
// above zero, since distances are divided by it.
bool FieldRenderer::ColourObstacles(const FieldLight& light, float reach) {
    // The light falls on the obstacles too, weaker than on the bare background: added to the vertex colours, so
    // that the obstacles stay opaque and fill at full speed.
    const Platform::ColorF lit = Scaled(light.Color, std::clamp(light.Intensity, 0.0f, 1.0f) * ObstacleLightShare);
    const auto lighting = [&](Platform::Vec2 p, Platform::ColorF c) {
        const float d = std::hypot(p.x - LightPosition.x, p.y - LightPosition.y);
        // Falls off evenly to nothing at the reach: with a reach of 5.2, an obstacle 2.6 from the
        // light has k = 0.5 and, at full intensity, gains 0.45 * 0.5 = 0.225 of the light's
        // colour.
        const float k = std::max(0.0f, 1.0f - d / reach);
        return Platform::ColorF{c.r + lit.r * k, c.g + lit.g * k, c.b + lit.b * k, 1.0f};
    };
    bool changed = false;
    for (const CachedObstacle& entry : _cached) {
        if (entry.vertexCount == 0) {
            continue;
        }
        // Colours change with every hit; the positions stay as cached. One colour per obstacle, lit where its
        // centre is: the software renderer fills single-coloured triangles by whole spans.
        const auto hub = static_cast<std::size_t>(entry.firstVertex);
        // The entry's first vertex is the centre AddObstacleMesh pushed before the rim, so it
        // serves as the sample point for the whole obstacle.
        const Platform::Color colour =
            Platform::ToColor(lighting(_obstacleWorld[hub], entry.obstacle->MaterialColor()));
        changed = changed || colour != entry.drawn;
        for (int i = 0; i < entry.vertexCount; ++i) {
            _obstacleVertices[hub + static_cast<std::size_t>(i)].color = colour;
        }
    }
    return changed;
}

void FieldRenderer::DrawObstacles(Platform::Renderer& renderer) {
    if (!_obstacleIndices.empty()) {
        renderer.FillTriangles(_obstacleVertices, _obstacleIndices);
    }
}

void FieldRenderer::DrawScenery(Platform::Renderer& renderer, const Platform::WorldView& view, const FieldLight& light,
                                float reach, const FieldController& field) {
    if (!CacheMatches(field, view)) {
        RebuildObstacleMeshes(field, view);
    }
    const bool recoloured = ColourObstacles(light, reach);
    const Platform::RenderTargetId into = renderer.CurrentTarget();
    // The owner is recorded even when the target comes back as 0, so a renderer that cannot supply
    // one is not asked again until ReleaseTargets.
    if (_backgroundOwner == nullptr) {
        _backgroundOwner = &renderer;
        _background = renderer.CreateTarget(view.pixels, view.pixels);
        renderer.SetTargetOpaque(_background);
    }
    if (_backgroundOwner == &renderer && _background != 0 && _scenery == 0 && !_sceneryTried) {
        // Set before the attempt, so a failed creation is not repeated on each frame.
        _sceneryTried = true;
        _scenery = renderer.CreateTarget(view.pixels, view.pixels);
        renderer.SetTargetOpaque(_scenery);
    }
    // With no kept scenery for this renderer, the obstacles are filled over the background in the
    // caller's target on each frame.
    if (_scenery == 0 || _backgroundOwner != &renderer) {
        DrawCachedBackground(renderer, view, light, reach);
        DrawObstacles(renderer);
        return;
    }
    // Obstacles are opaque and apart, so one drawn again over its old look covers exactly the pixels it had: a hit
    // costs its own triangles. A background of another light, or an obstacle gone or come, draws it all again.
    const bool whole = !_sceneryValid || BackgroundStale(view, light, reach) || _meshBuildsDrawn != _meshBuilds;
    if (whole) {
        renderer.SetTarget(_scenery);
        // The scenery is the current target here, and DrawCachedBackground returns to it after any
        // redraw of its own, so the copy of the background lands in the scenery and the obstacles
        // go on top.
        DrawCachedBackground(renderer, view, light, reach);
        DrawObstacles(renderer);
        renderer.SetTarget(into);
        for (CachedObstacle& entry : _cached) {
            entry.drawn = entry.vertexCount > 0 ? _obstacleVertices[static_cast<std::size_t>(entry.firstVertex)].color
                                                : Platform::Color{};
        }
        _meshBuildsDrawn = _meshBuilds;
        // Must come after DrawCachedBackground, which clears this flag whenever it renews the
        // background. Set any earlier, it would be lost and the next frame would draw everything
        // again.
        _sceneryValid = true;
    } else if (recoloured) {
        // Gathers the triangles of the recoloured obstacles only. Their indices already point into
        // the shared vertex array, so they are copied unchanged and filled in one call.
        _changedIndices.clear();
        for (CachedObstacle& entry : _cached) {
            if (entry.vertexCount == 0) {
                continue;
            }
            const Platform::Color now = _obstacleVertices[static_cast<std::size_t>(entry.firstVertex)].color;
            if (now != entry.drawn) {
                const auto first = _obstacleIndices.begin() + entry.firstIndex;
                _changedIndices.insert(_changedIndices.end(), first, first + entry.indexCount);
                // Records what the scenery is about to show; without it the same obstacle would
                // count as changed on each later frame.
                entry.drawn = now;
            }
        }
        renderer.SetTarget(_scenery);
        renderer.FillTriangles(_obstacleVertices, _changedIndices);
        renderer.SetTarget(into);
    }
    const auto side = static_cast<float>(view.pixels);
    renderer.DrawTarget(_scenery, {0.0f, 0.0f, side, side});
}

// Falls in a straight line with glossiness: 0.2 gives 5.2 * 1.0 = 5.2 and 1.0 gives 5.2 * 0.2 =
// 1.04. Glossiness must stay below 1.2 for the reach to remain above zero.
float FieldRenderer::LightReach(float glossiness) {
    // A glossy background keeps the light tight around where it hangs; a matte one spreads it.
    return MatteLightReach * (1.2f - glossiness);
}

// Paints only inside the reach, so the caller must have cleared the target to the plain background
// colour first. The rim has that same colour, which hides the edge of the fan.
void FieldRenderer::DrawBackground(Platform::Renderer& renderer, const Platform::WorldView& view,
                                   const FieldLight& light, float reach) {
    // The background lit by the light: one opaque fan from the light's colour at its centre to the plain background
    // at its reach, so the software renderer fills it without blending.
    const float k = std::clamp(light.Intensity, 0.0f, 1.0f) * light.Color.a;
    const Platform::ColorF centre =
        BackgroundColor + Platform::ColorF{light.Color.r * k, light.Color.g * k, light.Color.b * k, 0.0f};
    _points.clear();
    for (int i = 0; i < GlowRimPoints; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / GlowRimPoints;
        _points.push_back(
            view.ToPixels({LightPosition.x + std::cos(a) * reach, LightPosition.y + std::sin(a) * reach}));
    }
    _glowBatch.AddRadialFan(view.ToPixels(LightPosition), _points, Platform::ToColor(centre),
                            Platform::ToColor(BackgroundColor));
    _glowBatch.Flush(renderer);
}

// Works out the same centre colour as DrawBackground, rounded to what the target can show, so a
// change of light too small to alter a byte causes no redraw. The two formulas must change
// together, or the cache would miss changes that are visible.
Platform::Color FieldRenderer::BackgroundKey(const FieldLight& light) {
    const float k = std::clamp(light.Intensity, 0.0f, 1.0f) * light.Color.a;
    return Platform::ToColor(BackgroundColor +
                             Platform::ColorF{light.Color.r * k, light.Color.g * k, light.Color.b * k, 0.0f});
}

bool FieldRenderer::BackgroundStale(const Platform::WorldView& view, const FieldLight& light, float reach) const {
    return !_backgroundValid || BackgroundKey(light) != _backgroundKey || reach != _backgroundReach ||
           view.pixels != _backgroundPixels;
}

// Serves DrawScenery as well as a Draw without a field, which is why it too can create the target.
// If there is no target, or it belongs to another renderer, the background is cleared and drawn in
// place.
void FieldRenderer::DrawCachedBackground(Platform::Renderer& renderer, const Platform::WorldView& view,
                                         const FieldLight& light, float reach) {
    const Platform::RenderTargetId into = renderer.CurrentTarget();
    if (_background == 0 && _backgroundOwner == nullptr) {
        _backgroundOwner = &renderer;
        _background = renderer.CreateTarget(view.pixels, view.pixels);
        renderer.SetTargetOpaque(_background);
    }
    if (_background == 0 || _backgroundOwner != &renderer) {
        renderer.Clear(Platform::ToColor(BackgroundColor));
        DrawBackground(renderer, view, light, reach);
        return;
    }
    // The light changes slowly: the lit background is drawn again only when its 8-bit colour or reach changes,
    // and otherwise copied, which costs the software renderer a fraction of filling a gradient.
    if (BackgroundStale(view, light, reach)) {
        const Platform::Color key = BackgroundKey(light);
        // The kept scenery still has the old background beneath its obstacles. This may run in a
        // frame without a field, and by the next one with a field BackgroundStale would already
        // answer false, so the flag has to carry the news.
        _sceneryValid = false;
        renderer.SetTarget(_background);
        renderer.Clear(Platform::ToColor(BackgroundColor));
        DrawBackground(renderer, view, light, reach);
        // Back to the caller's target before the copy below, which would otherwise copy the
        // background onto itself.
        renderer.SetTarget(into);
        _backgroundKey = key;
        _backgroundReach = reach;
        _backgroundPixels = view.pixels;
        _backgroundValid = true;
    }
    // The copy is opaque and covers the whole target: nothing needs clearing under it.
    const auto side = static_cast<float>(view.pixels);
    renderer.DrawTarget(_background, {0.0f, 0.0f, side, side});
}

// Looks a halo up by size and colour and paints it on first use. A result of 0 tells DrawSparks to
// draw a fan instead, as it does for radii under one pixel. A change of renderer drops the list
// without destroying its pictures, whose ids mean nothing to the new one.
Platform::RenderTargetId FieldRenderer::HaloPictureFor(Platform::Renderer& renderer, int halfPixels,
                                                       Platform::Color colour) {
    if (_haloOwner != &renderer) {
        _haloPictures.clear();
        _haloOwner = &renderer;
        _noPictures = false;
    }
    if (_noPictures || halfPixels < 2) {
        return 0;
    }
    for (const HaloPicture& made : _haloPictures) {
        if (made.halfPixels == halfPixels && made.colour == colour) {
            return made.picture;
        }
    }
    // Sizes and colours come and go with merges and fades: a cache grown past any steady field starts over.
    constexpr std::size_t MaxPictures = 256;
    if (_haloPictures.size() >= MaxPictures) {
        for (const HaloPicture& made : _haloPictures) {
            renderer.DestroyPicture(made.picture);
        }
        _haloPictures.clear();
    }
    // The fan it stands for: an octagon of the halo's radius whose alpha falls evenly from the middle to the rim,
    // as the triangles from the middle to each edge shade it.
    const float radius = static_cast<float>(halfPixels) * 0.5f;
    // Rounds half a pixel up, so the side is odd and one pixel is the exact middle: 9 half pixels
    // give a radius of 4.5, a middle of 5 and a side of 11. DrawSparks repeats this sum to place
    // the picture.
    const int middle = (halfPixels + 1) / 2;
    const int side = 2 * middle + 1;
    // The distance from the middle to an edge of the octagon, about 0.924 of the distance to a
    // corner.
    const float apothem = radius * std::cos(std::numbers::pi_v<float> / SparkGlowPoints);
    // Starts fully transparent, so pixels outside the octagon can simply be skipped. The buffer is
    // reused from one picture to the next.
    _haloPixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = static_cast<float>(x - middle);
            const float dy = static_cast<float>(y - middle);
            float reach = 0.0f;
            for (int k = 0; k < SparkGlowPoints; ++k) {
                const float a = std::numbers::pi_v<float> * static_cast<float>(2 * k + 1) / SparkGlowPoints;
                // The largest projection onto the eight edge directions tells how near the pixel
                // is to its closest edge. With radius 4, the pixel at (2, 0) gets 2 * 0.924 =
                // 1.848 against an apothem of 3.696, hence half the alpha, as expected halfway to
                // a corner.
                reach = std::max(reach, dx * std::cos(a) + dy * std::sin(a));
            }
            const float share = 1.0f - reach / apothem;
            if (share <= 0.0f) {
                continue;
            }
            uint8_t* pixel = &_haloPixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                                           static_cast<std::size_t>(x)) *
                                          4];
            // The colour is stored at full strength and only alpha carries the falloff.
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
            pixel[3] = static_cast<uint8_t>(std::lround(static_cast<float>(colour.a) * share));
        }
    }
    const Platform::RenderTargetId picture = renderer.CreatePicture(side, side, _haloPixels);
    if (picture == 0) {
        // Remembers the refusal, so later halos go straight to fans without painting pixels first.
        // A new owner, or ReleaseTargets, lets it be tried again.
        _noPictures = true;
        return 0;
    }
    _haloPictures.push_back({halfPixels, colour, picture});
    return picture;
}

// Pass the renderer that drew: ids that belong to another one are forgotten here without being
// destroyed. Everything is then back to its first-use state, so the next Draw creates its targets
// and pictures anew. The obstacle meshes hold no renderer resources and stay.
void FieldRenderer::ReleaseTargets(Platform::Renderer& renderer) {
    if (_haloOwner == &renderer) {
        for (const HaloPicture& made : _haloPictures) {
            renderer.DestroyPicture(made.picture);
        }
    }
    _haloPictures.clear();
    _haloOwner = nullptr;
    if (_backgroundOwner == &renderer && _background != 0) {
        renderer.DestroyTarget(_background);
    }
    if (_backgroundOwner == &renderer && _scenery != 0) {
        renderer.DestroyTarget(_scenery);
    }
    _background = 0;
    _scenery = 0;
    _sceneryTried = false;
    _sceneryValid = false;
    _backgroundOwner = nullptr;
    _backgroundValid = false;
}

// Appends body, barrel and core to _batch in that order, so each covers the one before when
// DrawSparks flushes.
void FieldRenderer::AddSpark(const Ball& ball, const Platform::WorldView& view) {
    const SparkLook look = LookOf(ball);
    const Platform::ColorF colour = look.Color;
    // Written as a negation so that an alpha that is not a number is skipped too, along with zero
    // and below.
    if (!(colour.a > 0.0f)) {
        return;
    }
    const float radius = ball.Values().Radius * ball.Scale();
    const Platform::Vec2 up = ball.Up();
    // The facing turned a quarter clockwise: facing (0, 1) gives (1, 0), which leaves the outline
    // unrotated. The facing should have length 1, since any other length would also scale the
    // shape.
    const Platform::Vec2 across{up.y, -up.x};
    const Platform::Vec2 centre = ball.Position();
    Platform::Vec2 outline[24];
    const int n = ShapeOutline(look.Shape, outline);
    _points.clear();
    for (int i = 0; i < n; ++i) {
        const Platform::Vec2 local = outline[i];
        _points.push_back(view.ToPixels(centre + across * (local.x * radius) + up * (local.y * radius)));
    }
    _batch.AddFan(_points, Platform::ToColor(colour));
    if (look.Shape == SparkShape::Turret) {
        // The barrel, out ahead the way the spawner fires.
        const Platform::Vec2 barrel[4] = {{-0.32f, 0.2f}, {0.32f, 0.2f}, {0.32f, 1.75f}, {-0.32f, 1.75f}};
        _points.clear();
        for (const Platform::Vec2& local : barrel) {
            _points.push_back(view.ToPixels(centre + across * (local.x * radius) + up * (local.y * radius)));
        }
        _batch.AddFan(_points, Platform::ToColor(Lifted(colour, 0.25f)));
    }
    // A bright core, so that sparks read as lights on any obstacle colour.
    _points.clear();
    for (int i = 0; i < n; ++i) {
        const Platform::Vec2 local = outline[i] * 0.45f;
        _points.push_back(view.ToPixels(centre + across * (local.x * radius) + up * (local.y * radius)));
    }
    _batch.AddFan(_points, Platform::ToColor(Lifted(colour, 0.65f)));
}

// Goes over the sparks twice: first everything that glows, then the bodies. One pass would let the
// glow of a later spark brighten the body of an earlier one.
void FieldRenderer::DrawSparks(Platform::Renderer& renderer, const Platform::WorldView& view,
                               const FieldController& field) {
    const SpecialSparkController* special = field.SpecialSparks();
    const auto each = [&](auto&& draw) {
        for (const auto& ball : field.Balls()) {
            draw(*ball);
        }
        if (special != nullptr) {
            for (const auto& ball : special->Sparks()) {
                draw(*ball);
            }
        }
    };
    // A spark that fails this loses its trail, ghost particles and halo as well as its body.
    const auto visible = [](const Ball& ball) {
        return !ball.IsDestroyed() && ball.GetGameObject().ActiveInHierarchy();
    };
    const double now = Platform::Time::GameTime();
    // Trails and the halo of every spark add light; the spark bodies then cover them.
    each([&](const Ball& ball) {
        if (!visible(ball)) {
            return;
        }
        for (const auto& child : ball.GetGameObject().Children()) {
            if (const TrailView* trail = child->GetComponent<TrailView>(); trail != nullptr) {
                if (trail->TrailRenderer() != nullptr) {
                    trail->TrailRenderer()->AppendTo(_glowBatch, view, now);
                }
                if (trail->ParticleSystem() != nullptr) {
                    trail->ParticleSystem()->AppendTo(_glowBatch, view);
                }
            }
        }
        if (const Platform::ParticleSystem* ghost = ball.GhostParticles()) {
            ghost->AppendTo(_glowBatch, view);
        }
        const Platform::ColorF c = LookOf(ball).Color;
        const float halo = 2.6f * ball.Values().Radius * ball.Scale();
        const Platform::Vec2 centre = ball.Position();
        const Platform::Color inner = Platform::ToColor({c.r, c.g, c.b, 0.35f * c.a});
        // The radius in half pixels, rounded, so that sparks of nearly equal size share a picture:
        // a halo of 0.26 units at 50 pixels per unit gives 26, a radius of 13 pixels.
        const int halfPixels = static_cast<int>(std::lround(halo * view.PixelsPerUnit() * 2.0f));
        if (const Platform::RenderTargetId picture = HaloPictureFor(renderer, halfPixels, inner); picture != 0) {
            // Copied after the trails, in the sparks' order, with the picture's middle on the spark.
            const Platform::RenderPoint at = view.ToPixels(centre);
            const auto middle = static_cast<float>((halfPixels + 1) / 2);
            // Only noted here, because the glow batch has to be flushed before the pictures are
            // drawn.
            _haloCopies.push_back({picture, {at.x - middle, at.y - middle}});
            return;
        }
        _points.clear();
        for (int i = 0; i < SparkGlowPoints; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / SparkGlowPoints;
            _points.push_back(view.ToPixels({centre.x + std::cos(a) * halo, centre.y + std::sin(a) * halo}));
        }
        _glowBatch.AddRadialFan(view.ToPixels(centre), _points, inner, Platform::ToColor({c.r, c.g, c.b, 0.0f}));
    });
    renderer.SetBlendMode(Platform::BlendMode::Additive);
    _glowBatch.Flush(renderer);
    // Only neighbours are joined, which keeps the order: pictures A, A, B, A take three calls.
    for (std::size_t first = 0; first < _haloCopies.size();) {
        // Runs of one picture go in one call.
        const Platform::RenderTargetId picture = _haloCopies[first].picture;
        _points.clear();
        std::size_t next = first;
        for (; next < _haloCopies.size() && _haloCopies[next].picture == picture; ++next) {
            _points.push_back(_haloCopies[next].topLeft);
        }
        renderer.DrawPicture(picture, _points);
        first = next;
    }
    _haloCopies.clear();
    // The bodies must cover the glow, not add to it, so blending goes back before they are
    // flushed.
    renderer.SetBlendMode(Platform::BlendMode::Alpha);
    each([&](const Ball& ball) {
        if (visible(ball)) {
            AddSpark(ball, view);
        }
    });
    _batch.Flush(renderer);
}

// Covers the live obstacles but not the blockers. The particles go to the caller's target on each
// frame and never into the kept scenery, where they would leave marks behind.
void FieldRenderer::DrawGiftParticles(Platform::Renderer& renderer, const Platform::WorldView& view,
                                      const FieldController& field) {
    for (const auto& obstacle : field.Obstacles()) {
        if (const Platform::ParticleSystem* particles = obstacle->GiftParticleSystem()) {
            particles->AppendTo(_batch, view);
        }
    }
    _batch.Flush(renderer);
}

// Changes the renderer's transform and puts the caller's back at the end; the blend mode is left
// at Alpha.
void FieldRenderer::Draw(Platform::Renderer& renderer, const Platform::WorldView& view, const FieldLight& light,
                         const FieldController* field, const FieldVisualEffectController* effects) {
    const Platform::CanvasTransform kept = renderer.Transform();
    // Everything below is built in the target's pixels.
    renderer.SetTransform({});
    renderer.SetBlendMode(Platform::BlendMode::Alpha);
    // Without a field the glossiness of 0.2 makes the reach exactly MatteLightReach.
    const float glossiness = field != nullptr ? field->BackgroundGlossiness() : 0.2f;
    const float reach = LightReach(glossiness);
    if (field != nullptr) {
        DrawScenery(renderer, view, light, reach, *field);
        DrawGiftParticles(renderer, view, *field);
    } else {
        DrawCachedBackground(renderer, view, light, reach);
    }
    if (effects != nullptr) {
        for (const auto& fragment : effects->Fragments()) {
            const std::span<const Platform::Vec2> mesh = fragment->Mesh();
            if (mesh.size() < 3) {
                continue;
            }
            _points.clear();
            for (const Platform::Vec2& p : mesh) {
                _points.push_back(view.ToPixels(fragment->ToField(p)));
            }
            _batch.AddFan(_points, Platform::ToColor(fragment->TintColor()));
        }
        // Flushed before DrawSparks, which shares this batch, so that the fragments stay beneath
        // the trails and halos.
        _batch.Flush(renderer);
    }
    if (field != nullptr) {
        DrawSparks(renderer, view, *field);
    }
    if (effects != nullptr) {
        for (const auto& effect : effects->Effects()) {
            effect->AppendTo(_glowBatch, view);
        }
        renderer.SetBlendMode(Platform::BlendMode::Additive);
        _glowBatch.Flush(renderer);
        renderer.SetBlendMode(Platform::BlendMode::Alpha);
    }
    renderer.SetTransform(kept);
}

} // namespace Game
