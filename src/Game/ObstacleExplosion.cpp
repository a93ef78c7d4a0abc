/*
 * Animates one shard of a broken polygon from Initialize until its object is hidden. Initialize
 * stores the shard's points relative to the site and starts three tweens of equal duration on
 * scale, rotation and tint, which write straight into the fields. ToField reads the same fields to
 * place a mesh point on the field. OnDisable empties the mesh and kills the tweens, so the pooled
 * object can be initialized again.
 */
#include "Game/ObstacleExplosion.h"

#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Tweens.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace Game {

ObstacleExplosion::~ObstacleExplosion() = default;

void ObstacleExplosion::Initialize(std::span<const Platform::Vec2> clipped, Platform::Vec2 sitePosition,
                                   Platform::ColorF color, bool isGiftObstacle,
                                   std::function<void()> finishedCallback) {
    _position = sitePosition;
    const float d = Platform::SharedRandom::Range(0.8f, 1.6f);
    // Relative to the site, so that the fragment turns and grows about it.
    _mesh.assign(clipped.begin(), clipped.end());
    for (Platform::Vec2& p : _mesh) {
        p = p - sitePosition;
    }
    _tintColor = {color.r, color.g, color.b, isGiftObstacle ? GiftTintAlpha : TintAlpha};
    // A gift fragment gets three times the duration and three times the target scale: it grows to
    // between 3.6 and 7.2 instead of 1.2 to 2.4.
    const float b = isGiftObstacle ? 3.0f : 1.0f;
    const float duration = b * d;

    const std::weak_ptr<const void> target = weak_from_this();
    // The tween lambdas hold a bare this, so each tween also gets the weak target and this test to
    // tie it to the fragment's life.
    auto alive = [this] { return !IsDestroyed(); };
    const float s = Platform::SharedRandom::Range(1.2f, 2.4f);
    Platform::Tweens::To<float>([this] { return _scale; }, [this](float v) { _scale = v; }, b * s, duration)
        .SetEase(Platform::Ease::OutCubic)
        .SetTarget(target, alive);
    const float c = (isGiftObstacle ? 180.0f : 40.0f) * Platform::SharedRandom::Value();
    const float w = Platform::SharedRandom::Value();
    // The random part is added or subtracted around a fixed offset. With draws from 0 to 1, gift
    // fragments turn between -130 and 230 degrees, others between -37 and 43.
    const float turn = (isGiftObstacle ? 50.0f : 3.0f) + (w > 0.5f ? c : -c);
    Platform::Tweens::To<float>([this] { return _rotation; }, [this](float v) { _rotation = v; }, turn, duration)
        .SetRelative()
        .SetEase(Platform::Ease::OutQuart)
        .SetTarget(target, alive);
    GetGameObject().SetActive(true);
    // Same red, green and blue as the start tint, so the fade changes alpha alone.
    const Platform::ColorF clear{color.r, color.g, color.b, 0.0f};
    _fadeTween = Platform::Tweens::To<Platform::ColorF>([this] { return _tintColor; },
                                                        [this](Platform::ColorF v) { _tintColor = v; }, clear, duration)
                     .SetEase(isGiftObstacle ? Platform::Ease::OutQuint : Platform::Ease::OutCubic)
                     .SetTarget(target, alive)
                     .OnComplete([callback = std::move(finishedCallback)] {
                         if (callback) {
                             callback();
                         }
                     });
}

// Scales first, then rotates, then moves to the site. With scale 2 and rotation 90, the point (1,
// 0) becomes (2, 0), then (0, 2) from the position.
Platform::Vec2 ObstacleExplosion::ToField(Platform::Vec2 meshPoint) const {
    const float radians = _rotation * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    const Platform::Vec2 scaled = meshPoint * _scale;
    return {_position.x + cs * scaled.x - sn * scaled.y, _position.y + sn * scaled.x + cs * scaled.y};
}

void ObstacleExplosion::OnDisable() {
    // Hidden: the mesh is emptied (its storage serves the next break-up) and nothing animates it any more.
    _mesh.clear();
    Platform::Tweens::KillAll(weak_from_this());
    _fadeTween = {};
}

} // namespace Game
