#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Physics/BodyHandle.h"

namespace Platform {

// One begin of touch between a mover and a shape, recorded during a step and handed out after it. The handles
// are those of the moment of the touch: a body renewed or destroyed since then no longer matches them.
struct PhysicsContact {
    BodyHandle Mover;
    BodyHandle Shape;
    // The first point of the contact manifold, in world coordinates.
    Vec2 Point;
};

} // namespace Platform
