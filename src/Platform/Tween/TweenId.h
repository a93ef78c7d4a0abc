#pragma once

#include <cstdint>

namespace Platform {

// Names one tween or sequence in the pool: its slot and the slot's generation at creation, so a handle to a
// recycled slot finds nothing instead of somebody else's tween.
struct TweenId {
    static constexpr uint32_t NoSlot = UINT32_MAX;

    uint32_t slot = NoSlot;
    uint32_t generation = 0;

    friend bool operator==(const TweenId&, const TweenId&) = default;
};

} // namespace Platform
