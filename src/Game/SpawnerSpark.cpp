/*
 * Fires one projectile per elapsed interval through the special-spark controller, aims it along a
 * direction that rotates with the shot count, and turns the spawner's own ball the same way.
 */
#include "Game/SpawnerSpark.h"

#include "Game/Ball.h"
#include "Game/DebugStats.h"
#include "Game/SpecialSparkController.h"
#include "Library/VectorExtensions.h"
#include "Platform/Random/SharedRandom.h"

namespace Game {

SpawnerSpark::SpawnerSpark(Ball& ball, SpecialSparkController& controller)
    : _ball(&ball), _controller(&controller), _randomOffsetDegrees(Platform::SharedRandom::Range(0.0f, 360.0f)) {}

void SpawnerSpark::StepSpawner(float now) {
#if defined(VELMORA_DEV_TOOLS)
    DebugStats::Instance.UpdateNumProjectiles(_controller->ActiveProjectiles());
#endif
    if (_ball->IsDisappearing()) {
        return;
    }
    // Zero counts as never fired, so a first shot need not wait; after that, a gap of exactly
    // SpawnInterval still waits.
    if (_lastSpawnTime != 0.0f && !(now - _lastSpawnTime > SpawnInterval)) {
        return;
    }
    Ball* projectile = _controller->AddSpecialSpark(SpecialSparkType::SpawnerProjectile);
    // With a random offset of 30, shot count 15 gives 30 + 15 / 60 * 360 = 120 degrees.
    const float degrees =
        _randomOffsetDegrees + static_cast<float>(_spawnCount) / static_cast<float>(ShotsPerTurn) * 360.0f;
    const Platform::Vec2 direction = Library::VectorExtensions::RotateByDegrees({0.0f, 1.0f}, degrees);
    if (projectile != nullptr) {
        projectile->SetDirection(direction);
#if defined(VELMORA_DEV_TOOLS)
        DebugStats::Instance.SpawnerProjectilesSpawned += 1;
#endif
    }
    // Time and count advance even when the controller returned null.
    _lastSpawnTime = now;
    _spawnCount += 1;
    _ball->TurnAlong(direction);
}

} // namespace Game
