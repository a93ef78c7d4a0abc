#pragma once

#include "Platform/Physics/PhysicsBackend.h"

#include <memory>
#include <vector>

class b2Body;
class b2World;

namespace Platform {

// The route through the physics engine's own world: movers are dynamic circles, shapes static polygons cut into
// pieces of at most 8 vertices, the border four static boxes, and the engine's continuous collision runs for every
// mover against everything static. Touches are the engine's begin-contact callbacks, once per mover and shape.
class EngineBackend final : public PhysicsBackend {
public:
    static constexpr int VelocityIterations = 8;
    static constexpr int PositionIterations = 3;

    EngineBackend();
    EngineBackend(const EngineBackend&) = delete;
    EngineBackend& operator=(const EngineBackend&) = delete;
    ~EngineBackend() override;

    void CreateMover(uint32_t slot, Vec2 position, float radius) override;
    void CreateShape(uint32_t slot) override;
    void CreateBorder(float halfSize, float thickness) override;
    int SetShapePolygon(uint32_t shape, std::span<const Vec2> polygon) override;
    void Destroy(uint32_t slot) override;

    void SetEnabled(uint32_t slot, bool enabled) override;
    bool IsEnabled(uint32_t slot) const override;
    void SetKinematic(uint32_t mover, bool kinematic) override;
    Vec2 Position(uint32_t slot) const override;
    void SetPosition(uint32_t slot, Vec2 position) override;
    Vec2 Velocity(uint32_t slot) const override;
    void SetVelocity(uint32_t mover, Vec2 velocity) override;
    void ApplyImpulse(uint32_t mover, Vec2 impulse) override;
    int PieceCount(uint32_t shape) const override;

    void Step(float dt, std::vector<Touch>& touches) override;

private:
    class ContactQueue;

    enum class Kind : uint8_t { Free, Mover, Shape };

    void Place(uint32_t slot, b2Body* body, Kind kind);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactQueue> listener_;
    std::vector<b2Body*> bodies_;
    std::vector<Kind> kinds_;
    // Where the listener appends during a step.
    std::vector<Touch>* touches_ = nullptr;

    friend class ContactQueue;
};

} // namespace Platform
