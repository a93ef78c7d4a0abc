#pragma once

#include <cstdint>

namespace Platform {

// Names one body of a PhysicsWorld: its slot and the slot's generation. A body that is renewed (an obstacle going
// back to its pool) or destroyed gets a new generation, so an old handle, and every contact that carries it, no
// longer matches.
struct BodyHandle {
    static constexpr uint32_t NoSlot = UINT32_MAX;

    uint32_t Slot = NoSlot;
    uint32_t Generation = 0;

    bool IsNone() const { return Slot == NoSlot; }
    friend bool operator==(const BodyHandle&, const BodyHandle&) = default;
};

} // namespace Platform
