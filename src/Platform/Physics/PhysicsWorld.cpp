/*
 * Puts generation-checked handles in front of a backend that knows only slot numbers. AddSlot
 * hands out a slot, the backend builds the body in it, and later calls check the handle before the
 * slot is passed on; a stale handle makes a setter do nothing and a getter return a neutral value.
 * Step collects the backend's touches by slot and turns them into contacts with full handles. A
 * slot's generation outlives its body, which is what makes reuse detectable.
 */
#include "Platform/Physics/PhysicsWorld.h"

#include "Platform/Physics/EngineBackend.h"
#include "Platform/Physics/SweptBackend.h"

namespace Platform {

namespace {

// Room made up front so that usual steps need no allocation; a step with more touches still works
// and lets the vectors grow.
constexpr std::size_t ContactReserve = 256;

std::unique_ptr<PhysicsBackend> MakeBackend(PhysicsWorld::Route route) {
    if (route == PhysicsWorld::Route::Engine) {
        return std::make_unique<EngineBackend>();
    }
    return std::make_unique<SweptBackend>();
}

} // namespace

PhysicsWorld::PhysicsWorld(Route route) : route_(route), backend_(MakeBackend(route)) {
    touches_.reserve(ContactReserve);
    contacts_.reserve(ContactReserve);
}

PhysicsWorld::~PhysicsWorld() = default;

uint32_t PhysicsWorld::AddSlot(const void* user, Kind kind) {
    uint32_t index = 0;
    if (!freeSlots_.empty()) {
        // The slot freed last is reused first. Its generation is left as Destroy raised it: after
        // {3, 0} is destroyed, the next body in slot 3 is {3, 1} and the old handle fails.
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // Taken only after emplace_back, which may move the whole vector.
    Slot& slot = slots_[index];
    slot.user = user;
    slot.kind = kind;
    ++liveBodies_;
    return index;
}

BodyHandle PhysicsWorld::CreateMover(Vec2 position, float radius, const void* user) {
    const uint32_t slot = AddSlot(user, Kind::Mover);
    backend_->CreateMover(slot, position, radius);
    return {slot, slots_[slot].generation};
}

BodyHandle PhysicsWorld::CreateShape(const void* user) {
    const uint32_t slot = AddSlot(user, Kind::Shape);
    backend_->CreateShape(slot);
    return {slot, slots_[slot].generation};
}

void PhysicsWorld::CreateBorder(float halfSize, float thickness) {
    // The border takes no slot, so it has no handle, is not counted in liveBodies_ and cannot be
    // removed through Destroy.
    backend_->CreateBorder(halfSize, thickness);
}

int PhysicsWorld::SetShapePolygon(BodyHandle shape, std::span<const Vec2> polygon) {
    return Is(shape, Kind::Shape) ? backend_->SetShapePolygon(shape.Slot, polygon) : 0;
}

BodyHandle PhysicsWorld::Renew(BodyHandle body) {
    // A stale handle comes back unchanged and therefore stays stale; callers must keep the
    // returned handle, since the one they passed in stops matching.
    if (!IsCurrent(body)) {
        return body;
    }
    Slot& slot = slots_[body.Slot];
    ++slot.generation;
    return {body.Slot, slot.generation};
}

void PhysicsWorld::Destroy(BodyHandle body) {
    if (!IsCurrent(body)) {
        return;
    }
    // The backend must release the body while the slot still belongs to it, before the slot enters
    // freeSlots_ and can be given out again.
    backend_->Destroy(body.Slot);
    Slot& slot = slots_[body.Slot];
    slot.user = nullptr;
    slot.kind = Kind::Free;
    ++slot.generation;
    freeSlots_.push_back(body.Slot);
    --liveBodies_;
}

bool PhysicsWorld::IsCurrent(BodyHandle body) const {
    // The range test comes first and also turns away a handle with NoSlot. The kind test is needed
    // because a free slot still has a generation that a handle could equal.
    return body.Slot < slots_.size() && slots_[body.Slot].kind != Kind::Free &&
           slots_[body.Slot].generation == body.Generation;
}

const void* PhysicsWorld::UserData(BodyHandle body) const {
    return IsCurrent(body) ? slots_[body.Slot].user : nullptr;
}

void PhysicsWorld::SetEnabled(BodyHandle body, bool enabled) {
    if (IsCurrent(body)) {
        backend_->SetEnabled(body.Slot, enabled);
    }
}

bool PhysicsWorld::IsEnabled(BodyHandle body) const {
    return IsCurrent(body) && backend_->IsEnabled(body.Slot);
}

void PhysicsWorld::SetKinematic(BodyHandle mover, bool kinematic) {
    if (Is(mover, Kind::Mover)) {
        backend_->SetKinematic(mover.Slot, kinematic);
    }
}

Vec2 PhysicsWorld::Position(BodyHandle body) const {
    return IsCurrent(body) ? backend_->Position(body.Slot) : Vec2{};
}

void PhysicsWorld::SetPosition(BodyHandle body, Vec2 position) {
    if (IsCurrent(body)) {
        backend_->SetPosition(body.Slot, position);
    }
}

Vec2 PhysicsWorld::Velocity(BodyHandle mover) const {
    return IsCurrent(mover) ? backend_->Velocity(mover.Slot) : Vec2{};
}

void PhysicsWorld::SetVelocity(BodyHandle mover, Vec2 velocity) {
    if (Is(mover, Kind::Mover)) {
        backend_->SetVelocity(mover.Slot, velocity);
    }
}

void PhysicsWorld::ApplyImpulse(BodyHandle mover, Vec2 impulse) {
    if (Is(mover, Kind::Mover)) {
        backend_->ApplyImpulse(mover.Slot, impulse);
    }
}

int PhysicsWorld::PieceCount(BodyHandle shape) const {
    return Is(shape, Kind::Shape) ? backend_->PieceCount(shape.Slot) : 0;
}

void PhysicsWorld::Step(float dt) {
    // Clearing keeps the reserved memory. A span taken from Contacts() before this call must not
    // be used after it.
    touches_.clear();
    contacts_.clear();
    backend_->Step(dt, touches_);
    // Nothing renews a body during a step, so the generations now are those of the moment of each touch.
    for (const PhysicsBackend::Touch& touch : touches_) {
        contacts_.push_back({{touch.Mover, slots_[touch.Mover].generation},
                             {touch.Shape, slots_[touch.Shape].generation},
                             touch.Point});
    }
}

} // namespace Platform
