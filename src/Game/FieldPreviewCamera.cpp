/*
 * Paints a preview field into a square off-screen picture each time its render pass runs and gives
 * that picture to the popup's image. Initialize or OnEnable adds the pass, Render makes the target
 * on its first run, and Draw layers scenery, fragments, trails and sparks in that order, reading
 * them from the preview. Background and obstacles are kept in a second target, so a step of wear
 * costs a few polygons instead of a whole field. Disabling or destroying the component gives up
 * the pass and both targets; once enabled again it builds them afresh.
 */
#include "Game/FieldPreviewCamera.h"

#include "Game/FieldPreviewController.h"
#include "Game/FieldRenderer.h"
#include "Game/FieldVisualEffectController.h"
#include "Game/Obstacle.h"
#include "Game/ObstacleExplosion.h"
#include "Platform/Render/ColorConversion.h"
#include "Platform/Render/WorldView.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Ui/RawImage.h"

#include <cmath>
#include <numbers>

namespace Game {

// The preview is set after AddComponent returns, so OnEnable may run without it; no image is known
// by then either, and the pass waits for Initialize.
FieldPreviewCamera& FieldPreviewCamera::Of(FieldPreviewController& preview) {
    Platform::GameObject& object = preview.GetGameObject();
    if (FieldPreviewCamera* camera = object.GetComponent<FieldPreviewCamera>()) {
        return *camera;
    }
    FieldPreviewCamera& camera = object.AddComponent<FieldPreviewCamera>();
    camera._preview = &preview;
    return camera;
}

// Adds the pass here when the camera is already active, otherwise leaves that to OnEnable. A pass
// id of 0 means none is registered, which keeps a second call from adding another.
void FieldPreviewCamera::Initialize(Platform::Ui::RawImage& fieldImage) {
    _fieldImage = Platform::Ref<Platform::Ui::RawImage>(fieldImage);
    if (_pass == 0 && IsActiveAndEnabled()) {
        _pass = Platform::RenderPasses::Add([this](Platform::Renderer& renderer) { Render(renderer); });
    }
}

void FieldPreviewCamera::OnEnable() {
    if (_pass == 0 && _fieldImage.Get() != nullptr) {
        _pass = Platform::RenderPasses::Add([this](Platform::Renderer& renderer) { Render(renderer); });
    }
}

void FieldPreviewCamera::OnDisable() {
    Release();
}

void FieldPreviewCamera::OnDestroy() {
    Release();
}

// Reached from both OnDisable and OnDestroy: each handle is tested and then zeroed, so a second
// call does nothing.
void FieldPreviewCamera::Release() {
    if (_pass != 0) {
        Platform::RenderPasses::Remove(_pass);
        _pass = 0;
    }
    // The image lets go of the target before it is destroyed, and only if it still shows this one;
    // a picture set there since by other code stays.
    if (Platform::Ui::RawImage* image = _fieldImage.Get(); image != nullptr && image->target == _renderTexture) {
        image->target = 0;
    }
    if (_owner != nullptr && _renderTexture != 0) {
        _owner->DestroyTarget(_renderTexture);
    }
    if (_sceneryOwner != nullptr && _scenery != 0) {
        _sceneryOwner->DestroyTarget(_scenery);
    }
    _scenery = 0;
    _sceneryOwner = nullptr;
    _sceneryValid = false;
    _renderTexture = 0;
    _owner = nullptr;
}

// The output width is known only from the renderer, so the target is made here and keeps that size
// until Release. When creation fails the id stays 0 and the next run tries again.
void FieldPreviewCamera::Render(Platform::Renderer& renderer) {
    if (_preview == nullptr || !renderer.DrawsPixels()) {
        return;
    }
    if (_renderTexture == 0) {
        _screenWidth = renderer.OutputWidth();
        _renderTexture = renderer.CreateTarget(_screenWidth, _screenWidth);
        if (_renderTexture == 0) {
            return;
        }
        // Every frame starts with the opaque scenery over the whole picture.
        renderer.SetTargetOpaque(_renderTexture);
        _owner = &renderer;
        if (Platform::Ui::RawImage* image = _fieldImage.Get()) {
            image->target = _renderTexture;
            image->color = {1.0f, 1.0f, 1.0f, 1.0f};
        }
    }
    const Platform::RenderTargetId kept = renderer.CurrentTarget();
    if (!renderer.SetTarget(_renderTexture)) {
        return;
    }
    // The view is 5.8 field units across, twice ViewHalfSize: a width of 1160 pixels gives 200
    // pixels to a unit.
    Draw(renderer, Platform::WorldView{{0.0f, 0.0f}, ViewHalfSize, _screenWidth});
    renderer.SetTarget(kept);
}

// Draws each obstacle slightly smaller than its cell by moving its corners towards their mean
// point, which leaves a gap between neighbours. Fewer than three corners enclose no area and are
// skipped.
void FieldPreviewCamera::AddObstacle(const Obstacle& obstacle, const Platform::WorldView& view) {
    const std::vector<Platform::Vec2>& polygon = obstacle.ObstacleModel().Polygons;
    if (polygon.size() < 3) {
        return;
    }
    Platform::Vec2 centre;
    for (const Platform::Vec2& p : polygon) {
        centre = centre + p;
    }
    centre = centre * (1.0f / static_cast<float>(polygon.size()));
    _points.clear();
    for (const Platform::Vec2& p : polygon) {
        const Platform::Vec2 in = centre - p;
        const float length = std::hypot(in.x, in.y);
        // The cap of one half keeps a corner from passing the centre. Were the inset 0.03, a
        // corner 0.3 away would move a tenth of the way, and one 0.04 away half of it instead of
        // three quarters. A corner on the centre stays put, without a division by zero.
        const float share = length > 0.0f ? std::min(0.5f, FieldRenderer::ObstacleInset / length) : 0.0f;
        _points.push_back(view.ToPixels(p + in * share));
    }
    _batch.AddFan(_points, Platform::ToColor(obstacle.MaterialColor()));
}

// Leaves the picture in the target that was current on entry and the shared batch empty, so Draw
// can go on adding to both.
void FieldPreviewCamera::DrawScenery(Platform::Renderer& renderer, const Platform::WorldView& view) {
    const auto& obstacles = _preview->Obstacles();
    if (obstacles.empty()) {
        renderer.Clear(Platform::ToColor(FieldRenderer::BackgroundColor));
        return;
    }
    // The owner is tested, not the id: a failed creation is not repeated every frame, and the
    // direct drawing below serves until Release.
    if (_sceneryOwner == nullptr) {
        _sceneryOwner = &renderer;
        _scenery = renderer.CreateTarget(view.pixels, view.pixels);
        renderer.SetTargetOpaque(_scenery);
    }
    if (_scenery == 0 || _sceneryOwner != &renderer) {
        renderer.Clear(Platform::ToColor(FieldRenderer::BackgroundColor));
        for (const auto& obstacle : obstacles) {
            AddObstacle(*obstacle, view);
        }
        _batch.Flush(renderer);
        return;
    }
    // Worn obstacles change colour one at a time; a broken one, a new level or a translucent colour (which would
    // blend over the one drawn before) draws the scenery again whole.
    bool whole = !_sceneryValid || _sceneryPixels != view.pixels || _drawn.size() != obstacles.size();
    for (std::size_t i = 0; i < obstacles.size() && !whole; ++i) {
        const Obstacle& obstacle = *obstacles[i];
        // Obstacles are pooled, so the same address can stand for a later obstacle; the
        // incarnation tells the two apart. Entries are matched by index, so a changed order also
        // counts as a change.
        whole = _drawn[i].obstacle != &obstacle || _drawn[i].incarnation != obstacle.Incarnation() ||
                Platform::ToColor(obstacle.MaterialColor()).a != 255;
    }
    const Platform::RenderTargetId into = renderer.CurrentTarget();
    if (whole) {
        _drawn.clear();
        renderer.SetTarget(_scenery);
        renderer.Clear(Platform::ToColor(FieldRenderer::BackgroundColor));
        for (const auto& obstacle : obstacles) {
            AddObstacle(*obstacle, view);
            _drawn.push_back({obstacle.get(), obstacle->Incarnation(), Platform::ToColor(obstacle->MaterialColor())});
        }
        // Flushed before the target is switched back, as the gathered fans land in the target
        // current at the flush.
        _batch.Flush(renderer);
        renderer.SetTarget(into);
        _sceneryValid = true;
        _sceneryPixels = view.pixels;
    } else {
        for (std::size_t i = 0; i < obstacles.size(); ++i) {
            const Platform::Color now = Platform::ToColor(obstacles[i]->MaterialColor());
            // Compared as 8-bit colours, so wear too slight to show draws nothing. The new fan has
            // the outline of the old one and, being opaque, hides it.
            if (now != _drawn[i].color) {
                AddObstacle(*obstacles[i], view);
                _drawn[i].color = now;
            }
        }
        if (!_batch.Empty()) {
            renderer.SetTarget(_scenery);
            _batch.Flush(renderer);
            renderer.SetTarget(into);
        }
    }
    // Opaque over the whole target: nothing needs clearing under it.
    const auto side = static_cast<float>(view.pixels);
    renderer.DrawTarget(_scenery, {0.0f, 0.0f, side, side});
}

// Points reach the batches already in pixels, so the renderer's transform is reset for the drawing
// and restored at the end. The blend mode is not restored: it is left at Alpha.
void FieldPreviewCamera::Draw(Platform::Renderer& renderer, const Platform::WorldView& view) {
    const Platform::CanvasTransform keptTransform = renderer.Transform();
    renderer.SetTransform({});
    renderer.SetBlendMode(Platform::BlendMode::Alpha);
    DrawScenery(renderer, view);
    if (const FieldVisualEffectController* effects = _preview->Effects()) {
        for (const auto& fragment : effects->Fragments()) {
            const std::span<const Platform::Vec2> mesh = fragment->Mesh();
            // A fragment faded below what an 8-bit picture shows changes no pixel: its blend is not paid for.
            if (mesh.size() < 3 || fragment->TintColor().a < 0.5f / 255.0f) {
                continue;
            }
            _points.clear();
            for (const Platform::Vec2& p : mesh) {
                _points.push_back(view.ToPixels(fragment->ToField(p)));
            }
            _batch.AddFan(_points, Platform::ToColor(fragment->TintColor()));
        }
        _batch.Flush(renderer);
    }
    // The same clock with which UpdateSparkStylePreview records the trail points, so their ages
    // can be reckoned from it.
    const double now = Platform::Time::GameTime();
    for (const FieldPreviewController::Spark& spark : _preview->Sparks()) {
        if (spark.Shown && spark.Trail != nullptr) {
            spark.Trail->AppendTo(_glowBatch, view, now);
        }
    }
    // Trails have a batch of their own because a blend mode holds for a whole flush. They add
    // light over scenery and fragments, while the sparks, blended normally, go on top.
    renderer.SetBlendMode(Platform::BlendMode::Additive);
    _glowBatch.Flush(renderer);
    renderer.SetBlendMode(Platform::BlendMode::Alpha);
    for (const FieldPreviewController::Spark& spark : _preview->Sparks()) {
        if (!spark.Shown) {
            continue;
        }
        // As the field draws them: the outline and colour of the theme's sprite, a bright core inside.
        const Platform::Vec2 centre = _preview->SparkPosition(spark);
        const Platform::Vec2 velocity = _preview->SparkVelocity(spark);
        const float speed = std::hypot(velocity.x, velocity.y);
        // The outline's y axis points along the flight. A velocity of (2.2, 0) gives up (1, 0) and
        // across (0, -1); a spark almost at rest stands upright, which also avoids dividing by
        // nearly zero.
        const Platform::Vec2 up = speed > 1e-4f ? velocity * (1.0f / speed) : Platform::Vec2{0.0f, 1.0f};
        const Platform::Vec2 across{up.y, -up.x};
        Platform::Vec2 outline[16];
        const int n = FieldRenderer::Outline(FieldRenderer::ShapeOfSprite(spark.Sprite), outline);
        // The full outline comes first and the core at 45 % of its size second, since later fans
        // cover earlier ones.
        for (const float share : {1.0f, 0.45f}) {
            _points.clear();
            for (int i = 0; i < n; ++i) {
                const Platform::Vec2 local = outline[i] * (share * spark.Radius);
                _points.push_back(view.ToPixels(centre + across * local.x + up * local.y));
            }
            const Platform::ColorF c = spark.Color;
            // The core moves 65 % of the way to white: a channel of 0.2 becomes 0.2 + 0.8 * 0.65 =
            // 0.72. Alpha stays as it is.
            const float lift = share < 1.0f ? 0.65f : 0.0f;
            _batch.AddFan(_points, Platform::ToColor({c.r + (1.0f - c.r) * lift, c.g + (1.0f - c.g) * lift,
                                                      c.b + (1.0f - c.b) * lift, c.a}));
        }
    }
    _batch.Flush(renderer);
    renderer.SetTransform(keptTransform);
}

} // namespace Game
