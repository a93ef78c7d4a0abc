#pragma once

#include "Game/BaseSpecialSpark.h"

namespace Game {

class Ball;

// A spawner's projectile: it vanishes after its first hit.
class SpawnerSparkProjectile final : public BaseSpecialSpark {
public:
    // Hits after which a projectile vanishes.
    static constexpr int NumCollisions = 1;

    explicit SpawnerSparkProjectile(Ball& ball) : _ball(&ball) {}

    void OnDamage(Obstacle& damagedObstacle, Platform::Vec2 contact, bool isKill) override;
    void SetPosition(Platform::Vec2 /*position*/) override {}
    void PostSetPosition(Platform::Vec2 /*position*/) override {}

    int CollisionCount() const { return _collisionCount; }

protected:
    void OnEnable() override { _collisionCount = 0; }

private:
    Ball* _ball;
    int _collisionCount = 0;
};

} // namespace Game
