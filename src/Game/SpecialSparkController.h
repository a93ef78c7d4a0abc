#pragma once

#include "Game/ComponentPool.h"
#include "Game/SpecialSparkType.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"

#include <memory>
#include <vector>

namespace Game {

class Ball;
class FieldController;

// Owns the special sparks that boosts put on the field (at most one ghost, spawner and drill) and the spawner's
// pooled projectiles, apart from the field's normal sparks; drives their speed rule and their own per-step work.
class SpecialSparkController : public Platform::Component {
public:
    static constexpr int ProjectilePoolInitial = 80;
    static constexpr int ProjectilePoolMax = 1000;

    // The awake controller; null while no field exists. The formulas' tests put a stand-in here.
    static SpecialSparkController* Instance;

    SpecialSparkController();
    ~SpecialSparkController() override;

    // The field whose start cell and physics the sparks use; set by the field before anything is added.
    void SetField(FieldController* field) { _field = field; }

    // Adds a special spark of that type (a projectile from the pool); null when one of that type is already on the
    // field (with a warning) or for None. A type outside None..Drill throws std::out_of_range naming
    // "specialSparkType".
    Ball* AddSpecialSpark(SpecialSparkType type);
    // A special spark of that type is on the field; virtual for stand-ins.
    virtual bool HasSpecialSpark(SpecialSparkType type) const;
    // Removes the first special spark of that type, animated unless the offline calculation runs.
    void RemoveSpecialSpark(SpecialSparkType type);
    void RemoveSpecialSpark(Ball& ballInstance);

    void SetBallPositions(Platform::Vec2 position);
    void OnLevelStarted(float now);
    // Withdraws every projectile into the pool; ghost, spawner and drill stay.
    void OnFinishLevel();
    // Removes every special spark at once; projectiles go back to their pool.
    void ClearSparks();
    void UpdateBallSpeeds(float now);
    // The spawner's shots and the drill's drilling, once per fixed step before the physics step.
    void UpdateBehaviours(float now);
    void Bash();
    void Pause();
    void Unpause();

    // Every special spark on the field, projectiles included, in the order added.
    const std::vector<std::shared_ptr<Ball>>& Sparks() const { return _specialSparks; }
    // Projectiles out of the pool; 0 before the first spawner.
    int ActiveProjectiles() const {
        return _spawnerProjectilePool ? _spawnerProjectilePool->CurrentlyActiveObjects() : 0;
    }

protected:
    void OnDestroy() override;

private:
    void InitializeSpawnerProjectilePool();
    std::shared_ptr<Ball> MakeSpark(SpecialSparkType type, bool active);
    void Remove(Ball& ball);

    FieldController* _field = nullptr;
    std::unique_ptr<ComponentPool<Ball>> _spawnerProjectilePool;
    std::vector<std::shared_ptr<Ball>> _specialSparks;
};

} // namespace Game
