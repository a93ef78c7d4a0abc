/*
 * Holds a ball at the spot where it struck an obstacle and repeats the damage from there. OnDamage
 * starts the hold by making the body kinematic and switching the ball's simulation off; StepDrill
 * then places the body by hand and hits at intervals; StopDrilling gives the ball back to physics.
 * _isControllingMotion marks the hold, and a kill, a lost target or a disappearing ball ends it.
 */
#include "Game/DrillSpark.h"

#include "Game/Ball.h"
#include "Game/BoostController.h"
#include "Game/FieldController.h"
#include "Game/Obstacle.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/TrailView.h"
#include "Game/UpgradeController.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Random/SharedRandom.h"
#include "Service/TimeController.h"

#include <cmath>
#include <numbers>

namespace Game {

Obstacle* DrillSpark::CurrentTarget() const {
    // A target that is gone, reused or dead gives null, which StepDrill takes as the signal to let
    // go.
    Obstacle* target = _currentTargetObstacle.Get();
    if (target == nullptr || target->Incarnation() != _targetIncarnation || target->IsDead()) {
        return nullptr;
    }
    return target;
}

void DrillSpark::OnDamage(Obstacle& damagedObstacle, Platform::Vec2 contact, bool isKill) {
    if (isKill) {
        StopDrilling();
        return;
    }
    // Further hits during the hold must not move the anchor, the contact or the damage timer set
    // by the first one.
    if (_isControllingMotion) {
        return;
    }
    _isControllingMotion = true;
    _lastDamageTime = Service::TimeController::Instance().GetTime();
    _currentTargetObstacle = Platform::Ref<Obstacle>(damagedObstacle);
    _targetIncarnation = damagedObstacle.Incarnation();
    _positionOnCollision = _ball->Position();
    _contact = contact;
    Platform::PhysicsWorld& world = _ball->Field()->World();
    world.SetKinematic(_ball->Body(), true);
    _ball->SetSimulated(false);
    // Held in place, the drill leaves no streak; the trail starts again when it lets go.
    if (TrailView* trail = _ball->Trail()) {
        trail->OnDisappear();
    }
}

void DrillSpark::StepDrill(float now) {
    if (!_isControllingMotion) {
        return;
    }
    Obstacle* target = CurrentTarget();
    if (target == nullptr || _ball->IsDisappearing()) {
        StopDrilling();
        return;
    }
    const float a = Platform::SharedRandom::Range(7.0f, 9.0f);
    const float b = Platform::SharedRandom::Range(4.9f, 5.0f);
    const float k = Platform::SharedRandom::Range(1.1f, 1.15f);
    // Inside a fixed step the engine's frame time is the game clock.
    const float t = now;
    // The swing is at most 9 degrees to either side, converted to radians. e runs from 0 (at p) to
    // 0.5: with p = (0, 0), c = (0, 1) and e = 0.5 the body sits at (0, 0.5).
    const float angle = a * std::sin(b * t) * std::numbers::pi_v<float> / 180.0f;
    const float e = std::abs(std::cos(k * t)) * 0.5f;

    const Platform::Vec2 p = _positionOnCollision;
    const Platform::Vec2 c = _contact;
    _ball->Field()->World().SetPosition(_ball->Body(), p - (p - c) * e);
    const Platform::Vec2 d = c - p;
    const Platform::Vec2 turned{d.x * std::cos(angle) - d.y * std::sin(angle),
                                d.x * std::sin(angle) + d.y * std::cos(angle)};
    _ball->LastVelocity = turned;
    _ball->TurnAlong(turned);

    const FieldController& field = *_ball->Field();
    const UpgradeController& upgrades = UpgradeController::Current();
    const float l = field.IsBashing() ? upgrades.BallSpeedMax * SpeedUpFactor : upgrades.BallSpeedMin;
    const Skills::SkillEffects& s = Skills::SkillEffectController::Current().GetSkillEffects(-1);
    // A faster ball drills faster: with l = 3 and both factors 1 the interval is 0.15 / 3 = 0.05
    // s, and doubling one factor halves it. One step deals at most one hit, however much time has
    // passed.
    const float interval = DamageInterval / (l * s.BallSpeed * BoostController::Current().BallSpeed);
    if (now - _lastDamageTime > interval) {
        _lastDamageTime = now;
        target->Damage(*_ball, _contact);
    }
}

void DrillSpark::StopDrilling() {
    // Makes a call without a hold harmless, since PostSetPosition and every kill come through
    // here.
    if (!_isControllingMotion) {
        return;
    }
    _currentTargetObstacle.Reset();
    _isControllingMotion = false;
    _ball->Field()->World().SetKinematic(_ball->Body(), false);
    // A disappearing ball gets its body type back but neither its simulation nor its trail, which
    // would bring it to life again on its way out.
    if (!_ball->IsDisappearing()) {
        _ball->SetSimulated(true);
        if (TrailView* trail = _ball->Trail()) {
            trail->OnStart();
        }
    }
}

} // namespace Game
