#pragma once

#include "Platform/Scene/Component.h"

namespace Game {

class Ball;
class SpecialSparkController;

// The spawner's turret: fires a projectile from the start cell whenever more than SpawnInterval has passed since
// its last shot, turning 6 degrees further each shot.
class SpawnerSpark final : public Platform::Component {
public:
    static constexpr float SpawnInterval = 0.08f;
    static constexpr int ShotsPerTurn = 60;

    SpawnerSpark(Ball& ball, SpecialSparkController& controller);

    // The per-step work, driven by the special-spark controller before the physics step.
    void StepSpawner(float now);

    int SpawnCount() const { return _spawnCount; }
    float RandomOffsetDegrees() const { return _randomOffsetDegrees; }

private:
    Ball* _ball;
    SpecialSparkController* _controller;
    // 0 = never fired.
    float _lastSpawnTime = 0.0f;
    int _spawnCount = 0;
    float _randomOffsetDegrees = 0.0f;
};

} // namespace Game
