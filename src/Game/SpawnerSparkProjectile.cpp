/*
 * Counts a projectile's hits and, at the limit, hands its ball to the special-spark controller for
 * removal.
 */
#include "Game/SpawnerSparkProjectile.h"

#include "Game/Ball.h"
#include "Game/DebugStats.h"
#include "Game/SpecialSparkController.h"

namespace Game {

void SpawnerSparkProjectile::OnDamage(Obstacle& /*damagedObstacle*/, Platform::Vec2 /*contact*/, bool /*isKill*/) {
    _collisionCount += 1;
    // Equality asks for removal once per enabling, even if further hits follow.
    if (_collisionCount == NumCollisions && SpecialSparkController::Instance != nullptr) {
#if defined(VELMORA_DEV_TOOLS)
        DebugStats::Instance.SpawnerProjectilesUsed += 1;
#endif
        SpecialSparkController::Instance->RemoveSpecialSpark(*_ball);
    }
}

} // namespace Game
