#pragma once

#include "Platform/Physics/PhysicsBackend.h"

#include <array>
#include <vector>

namespace Platform {

// The field's own route: a mover is a circle carried along a straight line through each step. Where the line first
// meets a shape (its outline grown by Skin, as the engine grows its polygons) or the border, the mover stops there,
// its velocity is mirrored (restitution 1, no friction) and it goes on for the rest of the step, so no mover ever
// ends a step inside a shape or outside the square however fast it travels. Shapes are found through a grid built
// when they change; movers pass through each other. A touch begins when a mover meets a shape it was not already
// touching (within TouchSlop of its grown outline).
class SweptBackend final : public PhysicsBackend {
public:
    // How far shapes and the border collide outside their outlines: the engine's polygon radius.
    static constexpr float Skin = 0.01f;
    // A bounced mover is left this far off the surface it met, so that its next sweep starts clear of it.
    static constexpr float Gap = 1e-4f;
    // Still touching within this distance of the grown outline (the engine's linear slop).
    static constexpr float TouchSlop = 0.005f;
    // A mover stopped at one shape also touches every other shape this close to it: the engine stops a mover this
    // much deeper in (three times its linear slop), where it may touch a neighbour too.
    static constexpr float NeighbourReach = 0.015f;
    // Overlaps up to this deep are left to the sweep, which bounces a mover moving further in at once.
    static constexpr float OverlapTolerance = 1e-3f;
    // The engine's limit of travel per step: a faster mover is slowed to it.
    static constexpr float MaxTranslation = 2.0f;
    // Below this normal speed a meeting stops the normal motion instead of bouncing (the engine's threshold).
    static constexpr float RestitutionThreshold = 0.05f;
    // Meetings one mover may have in one step; a mover wedged in a corner waits there for the next step.
    static constexpr int MaxImpactsPerStep = 8;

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

    // How far p lies outside the shape's outline (negative inside), and the outward direction there.
    float SignedDistance(uint32_t shape, Vec2 p, Vec2* normal) const;

private:
    static constexpr uint32_t NoShape = UINT32_MAX;
    static constexpr std::size_t MaxTouching = 4;

    struct TouchEntry {
        uint32_t shape = NoShape;
        // The shape's version when the touch began: a shape changed since is touched anew.
        uint32_t version = 0;
    };
    struct Body {
        bool live = false;
        bool mover = false;
        bool enabled = true;
        bool kinematic = false;
        // The mover may overlap a shape (placed, re-enabled, or shapes changed): resolve before its next sweep.
        bool unsettled = true;
        float radius = 0.0f;
        Vec2 position;
        Vec2 velocity;
        // Shapes: the outline counter-clockwise, the outward unit normal of each edge (from vertex i to i + 1),
        // and the bounding box of the outline.
        std::vector<Vec2> vertices;
        std::vector<Vec2> normals;
        Vec2 low;
        Vec2 high;
        uint32_t version = 0;
        // Movers: the shapes they touch now.
        std::array<TouchEntry, MaxTouching> touching{};
        uint32_t touchingCount = 0;
    };
    struct Hit {
        float t = 1.0f;
        Vec2 normal;
        uint32_t shape = NoShape;
        bool found = false;
    };

    Body& At(uint32_t slot) { return bodies_[slot]; }
    const Body& At(uint32_t slot) const { return bodies_[slot]; }
    void RebuildGrid();
    // Calls visit(shape slot) once for every enabled shape whose grown box meets [low, high].
    template <class Visit> void ForShapesIn(Vec2 low, Vec2 high, float grow, Visit&& visit);
    void SweepShape(const Body& shape, uint32_t slot, Vec2 p, Vec2 d, float reach, Hit& hit) const;
    void SweepBorder(Vec2 p, Vec2 d, float reach, Hit& hit) const;
    void Settle(uint32_t slot, Body& mover, std::vector<Touch>& touches);
    void Advance(uint32_t slot, Body& mover, float dt, std::vector<Touch>& touches);
    void BeginTouch(uint32_t slot, Body& mover, uint32_t shape, Vec2 point, float time, std::vector<Touch>& touches);
    // Touches of the shapes beside the one the mover has just met.
    void TouchNeighbours(uint32_t slot, Body& mover, uint32_t met, float time, std::vector<Touch>& touches);
    void ForgetLostTouches(Body& mover);
    static void Bounce(Vec2& velocity, Vec2 normal);

    std::vector<Body> bodies_;
    std::vector<uint32_t> movers_;
    bool hasBorder_ = false;
    float borderHalfSize_ = 0.0f;

    // The grid over every shape: cell c lists the shapes in items_[cellStart_[c] .. cellStart_[c + 1]).
    bool gridDirty_ = true;
    bool shapesChanged_ = false;
    Vec2 gridOrigin_;
    float cellSize_ = 1.0f;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<uint32_t> cellStart_;
    std::vector<uint32_t> items_;
    // Per slot: the query that last visited it, so a shape in several cells is visited once.
    std::vector<uint32_t> visited_;
    uint32_t query_ = 0;
};

} // namespace Platform
