#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Physics/BodyHandle.h"
#include "Platform/Physics/PhysicsBackend.h"
#include "Platform/Physics/PhysicsContact.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Platform {

// A 2D physics world without gravity for a flat field: movers (dynamic circles that bounce off everything static
// without losing speed and pass through each other), shapes (static convex polygons of any vertex count) and a
// square border. Every begin of touch between a mover and a shape is queued during Step and handed out after it,
// once per mover and shape however many pieces the shape has; the world may be changed freely between steps.
class PhysicsWorld {
public:
    // How the bodies are moved. Swept: the field's own exact sweep of circles against static shapes (SweptBackend).
    // Engine: the physics engine's world with its continuous collision for every mover, kept to compare against.
    enum class Route { Swept, Engine };

    explicit PhysicsWorld(Route route = Route::Swept);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    // A dynamic circle of mass 1 (so an impulse is the change of velocity it gives), enabled, at rest.
    BodyHandle CreateMover(Vec2 position, float radius, const void* user);
    // A static body with no piece yet; it collides once SetShapePolygon gave it one.
    BodyHandle CreateShape(const void* user);
    // Four static boxes of the given thickness just outside the square [-halfSize, halfSize]^2. Touches of the
    // border are not queued.
    void CreateBorder(float halfSize, float thickness);

    // Replaces the shape's outline by the convex polygon. Returns how many convex pieces the route holds it as (the
    // engine cuts it into pieces of at most 8 vertices, the sweep keeps it whole); 0 for a polygon too small or
    // thin to collide with.
    int SetShapePolygon(BodyHandle shape, std::span<const Vec2> polygon);
    // The same body under a new generation: old handles and queued contacts of it stop matching.
    BodyHandle Renew(BodyHandle body);
    void Destroy(BodyHandle body);

    // The handle names a live body of this generation.
    bool IsCurrent(BodyHandle body) const;
    // The pointer given at creation, or null for a stale handle.
    const void* UserData(BodyHandle body) const;

    // A disabled body neither moves nor collides; its velocity is kept.
    void SetEnabled(BodyHandle body, bool enabled);
    bool IsEnabled(BodyHandle body) const;
    // A kinematic mover ignores impulses and collisions with static bodies; a dynamic one bounces.
    void SetKinematic(BodyHandle mover, bool kinematic);
    Vec2 Position(BodyHandle body) const;
    // Teleports the body; it touches nothing on its way.
    void SetPosition(BodyHandle body, Vec2 position);
    Vec2 Velocity(BodyHandle mover) const;
    void SetVelocity(BodyHandle mover, Vec2 velocity);
    void ApplyImpulse(BodyHandle mover, Vec2 impulse);
    // Pieces the shape is held as now.
    int PieceCount(BodyHandle shape) const;
    Route GetRoute() const { return route_; }

    // Advances the world by dt seconds. The contact queue is emptied first and then holds this step's touches.
    void Step(float dt);
    // The touches of the last step, in the order they began.
    std::span<const PhysicsContact> Contacts() const { return contacts_; }

    // Live bodies made with CreateMover or CreateShape.
    int BodyCount() const { return liveBodies_; }

private:
    enum class Kind : uint8_t { Free, Mover, Shape };
    struct Slot {
        const void* user = nullptr;
        uint32_t generation = 0;
        Kind kind = Kind::Free;
    };

    bool Is(BodyHandle body, Kind kind) const { return IsCurrent(body) && slots_[body.Slot].kind == kind; }
    uint32_t AddSlot(const void* user, Kind kind);

    Route route_;
    std::unique_ptr<PhysicsBackend> backend_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<PhysicsBackend::Touch> touches_;
    std::vector<PhysicsContact> contacts_;
    int liveBodies_ = 0;
};

} // namespace Platform
