#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Render/ColorVertex.h"
#include "Platform/Render/GeometryBatch.h"
#include "Platform/Render/Renderer.h"
#include "Platform/Render/WorldView.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class Renderer;
}

namespace Game {

namespace Collectibles {
class SparkTheme;
}

class Ball;
class FieldController;
class FieldVisualEffectController;
class Obstacle;
struct FieldLight;

// Draws the field's scene objects into the current render target, bottom to top: the background lit by the
// field light, the obstacles as polygon meshes in their colours (lit too) with the particles of a gift, the fading
// fragments of broken obstacles, the sparks' trails, halos and the ghost's particles, the sparks as their theme's
// sprite of their merge level shows them (special sparks in shapes of their own, turned the way they face), and the
// particle effects. Obstacle meshes are cached per level and rebuilt only when the set of obstacles changes; once
// warm, a frame allocates nothing.
class FieldRenderer {
public:
    // The outlines sparks are drawn in: the four a spark theme's sprites stand for, then the drill's bit and the
    // spawner's turret.
    enum class SparkShape { Circle, Drop, Arrow, Diamond, Drill, Turret };
    // How the sparks of one merge level look: the outline and the colour of the theme's sprite.
    struct SparkLook {
        SparkShape Shape = SparkShape::Circle;
        Platform::ColorF Color{1.0f, 1.0f, 1.0f, 1.0f};
    };

    static constexpr Platform::ColorF BackgroundColor{0.055f, 0.063f, 0.094f, 1.0f};
    // Obstacles are drawn this far inside their polygons, so neighbours of one colour stay apart.
    static constexpr float ObstacleInset = 0.018f;

    FieldRenderer();

    // The looks of the theme's field sprites by merge level.
    void SetSparkTheme(const Collectibles::SparkTheme& theme);
    static SparkShape ShapeOfSprite(std::string_view spriteName);
    // The outline of a shape in the spark's own frame (x across, y the way it faces, radius 1): at most 16 points
    // written to out, their number returned. The theme previews draw their sparks from it too.
    static int Outline(SparkShape shape, Platform::Vec2* out);
    SparkShape ShapeOfLevel(int mergeLevel) const;
    // The look a spark is drawn with: its level's sprite (special sparks their own outline, white), its sprite
    // colour (flash and fades) applied over the sprite's colour.
    SparkLook LookOf(const Ball& ball) const;

    // field and effects may be null (nothing of theirs is drawn); glossiness steers how far the light spreads.
    void Draw(Platform::Renderer& renderer, const Platform::WorldView& view, const FieldLight& light,
              const FieldController* field, const FieldVisualEffectController* effects);

    // Frees the render target of the cached background; the renderer that drew must still exist.
    void ReleaseTargets(Platform::Renderer& renderer);

    // How often the obstacle meshes were rebuilt, and how many obstacles the cache holds.
    int ObstacleMeshBuilds() const { return _meshBuilds; }
    std::size_t CachedObstacles() const { return _cached.size(); }

private:
    struct CachedObstacle {
        const Obstacle* obstacle = nullptr;
        uint32_t incarnation = 0;
        int firstVertex = 0;
        int vertexCount = 0;
        int firstIndex = 0;
        int indexCount = 0;
        // The colour it has in the kept scenery.
        Platform::Color drawn;
    };

    bool CacheMatches(const FieldController& field, const Platform::WorldView& view) const;
    void RebuildObstacleMeshes(const FieldController& field, const Platform::WorldView& view);
    void AddObstacleMesh(const Obstacle& obstacle, const Platform::WorldView& view);
    // Colours the cached meshes as the obstacles look now, lit; true when any colour differs from the one drawn.
    bool ColourObstacles(const FieldLight& light, float reach);
    void DrawObstacles(Platform::Renderer& renderer);
    // Background and obstacles: copied from the kept scenery, where only obstacles that changed are drawn again.
    void DrawScenery(Platform::Renderer& renderer, const Platform::WorldView& view, const FieldLight& light,
                     float reach, const FieldController& field);
    void DrawBackground(Platform::Renderer& renderer, const Platform::WorldView& view, const FieldLight& light,
                        float reach);
    void DrawCachedBackground(Platform::Renderer& renderer, const Platform::WorldView& view, const FieldLight& light,
                              float reach);
    static Platform::Color BackgroundKey(const FieldLight& light);
    bool BackgroundStale(const Platform::WorldView& view, const FieldLight& light, float reach) const;
    // How far the light reaches on a background of that glossiness, in field units.
    static float LightReach(float glossiness);
    void AddSpark(const Ball& ball, const Platform::WorldView& view);
    void DrawSparks(Platform::Renderer& renderer, const Platform::WorldView& view, const FieldController& field);
    void DrawGiftParticles(Platform::Renderer& renderer, const Platform::WorldView& view, const FieldController& field);

    std::array<SparkLook, 6> _looks{};
    std::vector<CachedObstacle> _cached;
    std::vector<Platform::ColorVertex> _obstacleVertices;
    // The same vertices in field units, where the light is reckoned.
    std::vector<Platform::Vec2> _obstacleWorld;
    std::vector<int> _obstacleIndices;
    Platform::WorldView _cachedView;
    int _meshBuilds = 0;
    // The lit background, drawn again only when the light's look changes.
    Platform::RenderTargetId _background = 0;
    const Platform::Renderer* _backgroundOwner = nullptr;
    Platform::Color _backgroundKey;
    float _backgroundReach = 0.0f;
    int _backgroundPixels = 0;
    bool _backgroundValid = false;
    // The lit background with the obstacles on it, as the last frame drew them.
    Platform::RenderTargetId _scenery = 0;
    bool _sceneryTried = false;
    bool _sceneryValid = false;
    int _meshBuildsDrawn = -1;
    std::vector<int> _changedIndices;
    Platform::GeometryBatch _batch;
    Platform::GeometryBatch _glowBatch;
    // Halos as pictures, one per size (in half pixels of radius) and colour, made on first use and copied after.
    struct HaloPicture {
        int halfPixels = 0;
        Platform::Color colour;
        Platform::RenderTargetId picture = 0;
    };
    // The picture of that halo; 0 when the renderer has no pictures.
    Platform::RenderTargetId HaloPictureFor(Platform::Renderer& renderer, int halfPixels, Platform::Color colour);
    std::vector<HaloPicture> _haloPictures;
    const Platform::Renderer* _haloOwner = nullptr;
    bool _noPictures = false;
    std::vector<uint8_t> _haloPixels;
    struct HaloCopy {
        Platform::RenderTargetId picture = 0;
        Platform::RenderPoint topLeft;
    };
    std::vector<HaloCopy> _haloCopies;
    std::vector<Platform::RenderPoint> _points;
};

} // namespace Game
