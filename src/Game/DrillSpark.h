#pragma once

#include "Game/BaseSpecialSpark.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Ref.h"

#include <cstdint>

namespace Game {

class Ball;

// The drill: sticks to the first obstacle it hits without destroying it and deals a hit every drill interval
// until that obstacle dies, wobbling between where it struck and halfway to the contact point.
class DrillSpark final : public BaseSpecialSpark {
public:
    static constexpr float DamageInterval = 0.15f;
    // The default speed-up speed over the default minimum speed (5.5 / 3).
    static constexpr float SpeedUpFactor = 1.8333334f;

    explicit DrillSpark(Ball& ball) : _ball(&ball) {}

    void OnDamage(Obstacle& damagedObstacle, Platform::Vec2 contact, bool isKill) override;
    void SetPosition(Platform::Vec2 /*position*/) override {}
    void PostSetPosition(Platform::Vec2 /*position*/) override { StopDrilling(); }

    // The per-step work, driven by the special-spark controller before the physics step.
    void StepDrill(float now);
    void StopDrilling();

    Obstacle* CurrentTarget() const;

private:
    Ball* _ball;
    Platform::Vec2 _contact;
    Platform::Ref<Obstacle> _currentTargetObstacle;
    // The target's incarnation when the drill struck: a pooled obstacle used again for another level is not it.
    uint32_t _targetIncarnation = 0;
    Platform::Vec2 _positionOnCollision;
    float _lastDamageTime = -1.0f;
};

} // namespace Game
