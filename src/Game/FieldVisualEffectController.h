#pragma once

#include "Game/ComponentPool.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Render/ParticleSystem.h"
#include "Platform/Scene/Component.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Model::LevelGeneration {
class LevelModel;
}

namespace Game {

class Ball;
class Obstacle;
class ObstacleExplosion;

// The field's visual responses: the sparkle at a hit, the flash of a critical hit, the burst at the start cell
// when a spark is bought, and the break-up of a destroyed obstacle into pooled fragments. Every effect comes from
// a pool with a fixed maximum; an exhausted pool drops the effect. The field calls it only while the battery
// saver is off; without a controller (headless tools, tests of the rules) Current() answers one that shows
// nothing.
class FieldVisualEffectController : public Platform::Component {
public:
    static constexpr int HitSparklePoolInitial = 50;
    static constexpr int HitSparklePoolMax = 150;
    static constexpr int CriticalHitPoolInitial = 5;
    static constexpr int CriticalHitPoolMax = 15;
    static constexpr int SpawnParticlePoolInitial = 3;
    static constexpr int SpawnParticlePoolMax = 10;
    static constexpr int FragmentPoolInitial = 50;
    static constexpr int FragmentPoolMax = 100;
    // Break-ups of the live field: 6 to 10 seeds, 23 for a gift obstacle.
    static constexpr int SeedsMin = 6;
    static constexpr int SeedsMaxExclusive = 11;
    static constexpr int GiftSeeds = 23;
    // Smaller obstacles vanish without fragments; smaller cells are left out of a break-up.
    static constexpr float MinObstacleArea = 0.03f;
    static constexpr float MinFragmentArea = 0.01f;
    static constexpr std::string_view CriticalHitPoolEmptyWarning = "wat!";
    static constexpr std::string_view SpawnParticlesGoneWarning =
        "spawn particles null, can't return to pool - not critical, but what's up?!";

    // The effects in use; null while there is none.
    static FieldVisualEffectController* Instance;
    // Instance, or one that shows nothing.
    static FieldVisualEffectController& Current();

    FieldVisualEffectController();
    ~FieldVisualEffectController() override;

    virtual void PlayHitSparkle(Platform::Vec2 point);
    virtual void PlayCriticalHit(const Ball& ball, Platform::Vec2 contactPosition);
    // A spark has joined the field; only a bought one (spawnPosition: the start cell) gets a burst.
    virtual void OnBallAdded(int mergeLevel, bool fromPurchase, Platform::Vec2 spawnPosition, const Ball& ball);
    // The obstacle has died (still in place, not yet returned to its pool): bursts it into fragments.
    // hitpointPercentageBeforeKill is its hit points before the killing hit over the level's obstacle maximum.
    virtual void BreakUpObstacle(const Obstacle& obstacle, float hitpointPercentageBeforeKill,
                                 const Model::LevelGeneration::LevelModel& levelModel, bool isUnicolor);
    // Before it wakes: the theme preview's break-up, with fewer seeds (4 to 8) and a fragment pool of 100 up to 200.
    void ConfigureForPreview();
    // Fragments out now, for the field's debug text.
    virtual int ActiveFragments() const;

    // What the renderer draws: fragments out now, and every particle effect playing or fading.
    const std::vector<std::shared_ptr<ObstacleExplosion>>& Fragments() const { return _fragments; }
    const std::vector<std::shared_ptr<Platform::ParticleSystem>>& Effects() const { return _effects; }

    // The authored looks of the three effects.
    static Platform::ParticleSystem::Settings HitSparkleTemplate();
    static Platform::ParticleSystem::Settings CriticalHitTemplate();
    static Platform::ParticleSystem::Settings SpawnParticleTemplate();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    using EffectPool = ComponentPool<Platform::ParticleSystem>;

    std::shared_ptr<ObstacleExplosion> MakeFragment();
    // Takes an effect from the pool, reset to its template, shown at position; null when the pool is exhausted.
    std::shared_ptr<Platform::ParticleSystem> Take(EffectPool& pool, const Platform::ParticleSystem::Settings& look,
                                                   Platform::Vec2 position);
    void ReturnLater(EffectPool& pool, const std::shared_ptr<Platform::ParticleSystem>& effect, float seconds,
                     bool realTime);
    void Hide(EffectPool& pool, const std::shared_ptr<Platform::ParticleSystem>& effect);
    void ReturnFragment(const std::shared_ptr<ObstacleExplosion>& fragment);

    std::unique_ptr<EffectPool> _hitSparklePool;
    std::unique_ptr<EffectPool> _criticalHitPool;
    std::unique_ptr<EffectPool> _spawnParticleSystemPool;
    std::unique_ptr<ComponentPool<ObstacleExplosion>> _fragmentPool;
    std::vector<std::shared_ptr<ObstacleExplosion>> _fragments;
    std::vector<std::shared_ptr<Platform::ParticleSystem>> _effects;
    // The break-up's reused seed and cell lists.
    std::vector<Platform::Vec2> _rand;
    std::vector<Platform::Vec2> _clipped;
    uint32_t _nextSeed = 1;
    int _seedsMin = SeedsMin;
    int _seedsMaxExclusive = SeedsMaxExclusive;
    int _fragmentPoolInitial = FragmentPoolInitial;
    int _fragmentPoolMax = FragmentPoolMax;
};

} // namespace Game
