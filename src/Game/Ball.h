#pragma once

#include "Game/SpecialSparkType.h"
#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Physics/BodyHandle.h"
#include "Platform/Render/ParticleSystem.h"
#include "Platform/Scene/Component.h"

#include <functional>
#include <memory>

namespace Game {

class BaseSpecialSpark;
class FieldController;
class Obstacle;
class TrailView;

// One spark on the field: a mover of the field's physics world with a sprite colour and scale for the renderer.
// Normal sparks have merge level 0 to 5; special sparks have -1 and a SpecialSparkType. Once per fixed step the
// field runs its speed rule; obstacles call OnDamage on every hit.
class Ball : public Platform::Component {
public:
    // The merge callback gets the spark, whether to destroy it, and its place in the merge.
    using MergeCallback = std::function<void(Ball&, bool, int)>;
    using RemoveCallback = std::function<void(Ball&, SpecialSparkType)>;

    // What a spark template sets; the defaults hold where it sets nothing.
    struct Template {
        float Radius = 0.1f;
        // Strength of the launch impulse (a mover has mass 1, so this is the launch speed).
        float Force = 3.0f;
        // Base minimum speed.
        float Speed = 3.0f;
        // Base speed-up speed.
        float MaxSpeed = 5.5f;
        Platform::ColorF DefaultColor{0.0f, 1.0f, 1.0f, 1.0f};
        Platform::ColorF FlashColor{0.0f, 0.0f, 1.0f, 1.0f};
        // Carries the ghost's particles, which stop when it starts to vanish.
        bool GhostParticles = false;
    };

    static constexpr float MERGE_DISAPPEAR_DURATION = 0.2f;
    static constexpr float MERGE_FLY_TO_TARGET_DURATION_BASE = 1.0f;
    static constexpr float MERGE_DELAY_PER_BALL = 0.02f;
    static constexpr float GHOST_DISAPPEAR_DURATION = 3.0f;
    static constexpr float SPAWNER_PROJECTILE_DISAPPEAR_DURATION = 0.7f;
    static constexpr float SUDDEN_DEATH_TARGETING_RANGE = 0.35f;
    static constexpr float FlashDuration = 0.3f;
    // The merge flight, from the upgrade factors in effect: the permanent merge-duration enhancement shortens it.
    static float MERGE_FLY_TO_TARGET_DURATION();
    // Flight + disappearance + the stagger of ten sparks, as the sparks tab times its animation.
    static float MERGE_TOTAL_DURATION() { return MERGE_FLY_TO_TARGET_DURATION() + 0.2f + 0.19999999f; }

    Ball() = default;
    ~Ball() override;

    // Once, right after the component is made: the body in the field's world and the template values.
    void Setup(FieldController& field, const Template& values);
    // Prepares the spark for play (also a pooled projectile taken again).
    void Initialize(int level, SpecialSparkType type, bool isFromObjectPool);
    // The speed rule: decay, speed-up, minimum speed, re-aiming and sudden-death homing.
    void UpdateBallSpeeds(float now);
    // The hit reaction: flash, pass-through on a kill, the special behaviour's reaction.
    void OnDamage(Obstacle& damagedObstacle, Platform::Vec2 contact, bool isKill);
    // Teleports the spark with its physics off, then restores the physics flag.
    void SetPosition(Platform::Vec2 position);
    // Velocity = normalised direction x the spark's base speed.
    void SetDirection(Platform::Vec2 direction);
    void TargetRandomObstacle() { _isMarkedToTargetRandomObstacle = true; }
    void Bash() { _bash = true; }
    void OnPause();
    void OnUnpause();
    void SetLastDamageTime(float time) { _lastDamageTime = time; }
    void OnLevelStarted(float time) { _lastDamageTime = time; }
    // The merge flight to the start cell, then the staggered disappearance; callback(this, true, counter) at the end.
    void Merge(Platform::Vec2 ballStartPosition, int level, int counter, MergeCallback callback);
    // Animated removal; removeCallback runs once it is over.
    void Disappear(RemoveCallback removeCallback);
    // Physics on or off: a spark that does not simulate neither moves nor collides.
    void SetSimulated(bool simulated);
    bool IsSimulated() const;
    void SetSpecialBehaviour(BaseSpecialSpark* behaviour) { _behaviour = behaviour; }
    BaseSpecialSpark* SpecialBehaviour() const { return _behaviour; }

    int MergeLevel() const { return _mergeLevel; }
    Game::SpecialSparkType SpecialSparkType() const { return _specialSparkType; }
    // The trail on a child object of the spark; nullptr when the spark has none.
    TrailView* Trail() const;
    bool IsDisappearing() const { return _isDisappearing; }
    bool IsMerging() const { return _isMerging; }
    Platform::ColorF DefaultColor() const { return _template.DefaultColor; }
    Platform::ColorF FlashColor() const { return _template.FlashColor; }
    const Template& Values() const { return _template; }
    Platform::BodyHandle Body() const { return _body; }
    FieldController* Field() const { return _field; }
    Platform::Vec2 Position() const;
    Platform::Vec2 Velocity() const;
    void SetVelocity(Platform::Vec2 velocity);
    // The velocity the last speed update set.
    Platform::Vec2 LastVelocity;
    // What the renderer draws: colour (alpha included), uniform scale and the direction the spark faces.
    Platform::ColorF SpriteColor() const { return _spriteColor; }
    float Scale() const { return _scale; }
    Platform::Vec2 Up() const { return _up; }
    // Turns the spark's up axis along v (a vector of no length changes nothing).
    void TurnAlong(Platform::Vec2 v);
    float LastDamageTime() const { return _lastDamageTime; }
    // The ghost's particles, following it; nullptr for every other spark.
    const Platform::ParticleSystem* GhostParticles() const { return _ghostParticles.get(); }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Platform::Routine DelayedRemove(RemoveCallback removeCallback, double destroyDelay);
    std::weak_ptr<const void> Anchor() const;

    FieldController* _field = nullptr;
    Platform::BodyHandle _body;
    Template _template;
    BaseSpecialSpark* _behaviour = nullptr;
    int _mergeLevel = 0;
    Game::SpecialSparkType _specialSparkType = Game::SpecialSparkType::None;
    bool _bash = false;
    float _lastDamageTime = 0.0f;
    bool _isMarkedToTargetRandomObstacle = false;
    bool _isDisappearing = false;
    bool _isMerging = false;
    bool _removalPending = false;
    // The hit flash runs from _flashStart (frame game time) for FlashDuration.
    bool _isFlashing = false;
    double _flashStart = 0.0;
    Platform::ColorF _spriteColor{0.0f, 1.0f, 1.0f, 1.0f};
    float _scale = 1.0f;
    Platform::Vec2 _up{0.0f, 1.0f};
    MergeCallback _mergeCallback;
    std::unique_ptr<Platform::ParticleSystem> _ghostParticles;
};

} // namespace Game
