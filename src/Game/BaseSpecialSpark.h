#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"

namespace Game {

class Obstacle;

// The behaviour of a special spark that needs one (drill, spawner projectile), reached from its Ball.
class BaseSpecialSpark : public Platform::Component {
public:
    ~BaseSpecialSpark() override = default;

    // The spark has hit an obstacle (called from Ball::OnDamage).
    virtual void OnDamage(Obstacle& damagedObstacle, Platform::Vec2 contact, bool isKill) = 0;
    // Called while the spark is teleported, with its physics off.
    virtual void SetPosition(Platform::Vec2 position) = 0;
    // Called after the teleport, with its physics flag restored.
    virtual void PostSetPosition(Platform::Vec2 position) = 0;

    // True while the behaviour, not the physics, moves the spark.
    bool IsControllingMotion() const { return _isControllingMotion; }

protected:
    bool _isControllingMotion = false;
};

} // namespace Game
