#pragma once

#include "Platform/Math/Vec2.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Platform {

// One way of moving a physics world's bodies. The world keeps the slots (users, kinds, generations) and checks
// every call; a route only sees slot numbers of live bodies of the right kind, and a slot is reused after Destroy.
class PhysicsBackend {
public:
    // A touch that began during a step: a mover and a shape by slot, where they met, and when (seconds into the
    // step).
    struct Touch {
        uint32_t Mover = 0;
        uint32_t Shape = 0;
        Vec2 Point;
        float Time = 0.0f;
    };

    virtual ~PhysicsBackend() = default;

    virtual void CreateMover(uint32_t slot, Vec2 position, float radius) = 0;
    virtual void CreateShape(uint32_t slot) = 0;
    virtual void CreateBorder(float halfSize, float thickness) = 0;
    // The convex pieces the route holds the polygon as; 0 when it is too small or thin to collide with.
    virtual int SetShapePolygon(uint32_t shape, std::span<const Vec2> polygon) = 0;
    virtual void Destroy(uint32_t slot) = 0;

    virtual void SetEnabled(uint32_t slot, bool enabled) = 0;
    virtual bool IsEnabled(uint32_t slot) const = 0;
    virtual void SetKinematic(uint32_t mover, bool kinematic) = 0;
    virtual Vec2 Position(uint32_t slot) const = 0;
    virtual void SetPosition(uint32_t slot, Vec2 position) = 0;
    virtual Vec2 Velocity(uint32_t slot) const = 0;
    virtual void SetVelocity(uint32_t mover, Vec2 velocity) = 0;
    virtual void ApplyImpulse(uint32_t mover, Vec2 impulse) = 0;
    virtual int PieceCount(uint32_t shape) const = 0;

    // Advances every body by dt seconds and appends the touches that began, in the order they began: which of two
    // touches of one obstacle is paid first decides which of them breaks it.
    virtual void Step(float dt, std::vector<Touch>& touches) = 0;
};

} // namespace Platform
