#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Tween/Tween.h"

#include <functional>
#include <span>
#include <vector>

namespace Game {

// One fragment of a broken obstacle, pooled: a piece of the obstacle's polygon that grows and turns about the
// obstacle's site while its tint fades out; a gift obstacle's fragments are brighter, turn further and take three
// times as long. Its mesh is kept relative to the site and emptied when the fragment is hidden.
class ObstacleExplosion : public Platform::Component {
public:
    static constexpr float TintAlpha = 0.281f;
    static constexpr float GiftTintAlpha = 0.4f;

    ObstacleExplosion() = default;
    ~ObstacleExplosion() override;

    // Shows and animates the fragment: clipped is its cell in field units, site the obstacle's site, color the
    // tint (its alpha is set here). finishedCallback runs when the fade ends.
    void Initialize(std::span<const Platform::Vec2> clipped, Platform::Vec2 sitePosition, Platform::ColorF color,
                    bool isGiftObstacle, std::function<void()> finishedCallback);

    // The mesh's polygon relative to the site, vertices in order around it.
    std::span<const Platform::Vec2> Mesh() const { return _mesh; }
    Platform::Vec2 Position() const { return _position; }
    float Scale() const { return _scale; }
    // Degrees about z, counter-clockwise.
    float Rotation() const { return _rotation; }
    Platform::ColorF TintColor() const { return _tintColor; }
    void SetScale(float scale) { _scale = scale; }
    void SetRotation(float degrees) { _rotation = degrees; }
    bool IsFading() const { return _fadeTween.IsActive(); }
    // A mesh point in field units, with the fragment's scale and rotation applied.
    Platform::Vec2 ToField(Platform::Vec2 meshPoint) const;

protected:
    void OnDisable() override;

private:
    std::vector<Platform::Vec2> _mesh;
    Platform::Vec2 _position;
    float _scale = 1.0f;
    float _rotation = 0.0f;
    Platform::ColorF _tintColor{1.0f, 1.0f, 1.0f, 0.0f};
    Platform::Tween _fadeTween;
};

} // namespace Game
