#pragma once

#include "Platform/Render/RenderPoint.h"

namespace Platform {

// Cancel ends a press that will get no release (the app paused or quit while it was held): its receiver should
// drop it without acting as for a release.
enum class PointerPhase { Down, Move, Up, Cancel };

// One step of a press by the mouse or a finger. Every Down is followed by Moves and exactly one Up or Cancel with
// the same id; an id is reused only after that.
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    // The mouse is MousePointerId; each finger on the screen gets the smallest free id above it.
    int id = 0;
    // Canvas units; outside the canvas in the letterbox bars.
    RenderPoint position;

    static constexpr int MousePointerId = 0;
};

} // namespace Platform
