#pragma once

#include "Game/Collectibles/Gradient.h"
#include "Model/LevelGeneration/ObstacleModel.h"
#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Physics/BodyHandle.h"
#include "Platform/Scene/Component.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Platform {
class ParticleSystem;
class PhysicsWorld;
} // namespace Platform

namespace Game {

class Ball;
class FieldController;
class GiftParticles;

// One polygon of the field: a pooled static shape coloured from its gradient by its remaining hit points. Every
// hit of the game is rolled, capped, paid and, when the obstacle dies, announced in Damage.
class Obstacle : public Platform::Component {
public:
    // Told when the obstacle dies, with its hit points before the killing hit over the colour scale.
    using DestroyedCallback = std::function<void(Obstacle&, float)>;

    // Below this an obstacle is dead.
    static constexpr double KillThreshold = 0.01;
    static constexpr Platform::ColorF BlockerColor{0.12156863f, 0.12156863f, 0.12941177f, 1.0f};

    Obstacle() = default;
    ~Obstacle() override;

    // Once, by the pool's factory: the field it belongs to and a shape in its world (no world: no collider, as in
    // the theme preview).
    void Setup(FieldController* field, Platform::PhysicsWorld* world);
    // Prepares the pooled obstacle for a level: polygon, colour scale, hit points, callback.
    void Initialize(int siteIndex, const Model::LevelGeneration::ObstacleModel& obstacleModel,
                    const Collectibles::Gradient& gradient, double hp, double maxHp,
                    DestroyedCallback onDestroyedCallback);
    // One hit by a spark (a contact, or a drill hit).
    void Damage(Ball& ball, Platform::Vec2 contact);
    // A contact the physics reported: blockers ignore it, a dead obstacle takes nothing.
    void OnContact(Ball& ball, Platform::Vec2 contact);
    // Damage in the theme preview: no payment, no event.
    void TakePreviewDamage(double damage);
    void UpdateColor();

    int SiteIndex() const { return _siteIndex; }
    Platform::Vec2 SitePosition() const { return _sitePosition; }
    const Model::LevelGeneration::ObstacleModel& ObstacleModel() const { return _obstacleModel; }
    const Collectibles::Gradient& Gradient() const { return _gradient; }
    // The obstacle has died; not the scene's IsDestroyed, which names the end of its object (pooled ones never end).
    bool IsDead() const { return _isDestroyed; }
    double Hitpoints() const { return _hitpoints; }
    double MaxHitpoints() const { return _maxHitpoints; }
    bool IsBlocker() const { return _obstacleModel.IsBlocker; }
    bool IsGift() const { return _obstacleModel.IsGift; }
    // The colour the renderer fills the polygon with.
    Platform::ColorF MaterialColor() const { return _materialColor; }
    // Bumped at every Initialize and return to the pool; the physics shape carries it as its generation.
    uint32_t Incarnation() const { return _incarnation; }
    Platform::BodyHandle Body() const { return _body; }
    // The particles over a gift obstacle while it stands; nullptr for any other.
    const Platform::ParticleSystem* GiftParticleSystem() const;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Takes gift particles from the field's pool, emitting from this obstacle's polygon.
    void TakeGiftParticles();
    // Stops them and gives them back to the pool.
    void ReturnGiftParticles();

    FieldController* _field = nullptr;
    Platform::PhysicsWorld* _world = nullptr;
    Platform::BodyHandle _body;
    uint32_t _incarnation = 0;
    int _siteIndex = -1;
    Platform::Vec2 _sitePosition;
    double _hitpoints = 0.0;
    double _maxHitpoints = 0.0;
    Model::LevelGeneration::ObstacleModel _obstacleModel;
    Collectibles::Gradient _gradient;
    Platform::ColorF _materialColor{1.0f, 1.0f, 1.0f, 1.0f};
    DestroyedCallback _onDestroyedCallback;
    bool _isDestroyed = false;
    std::shared_ptr<GiftParticles> _giftParticles;
};

} // namespace Game
