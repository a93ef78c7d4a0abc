#pragma once

#include "Platform/Render/Renderer.h"

#include <cstdint>
#include <functional>

namespace Platform {

// What a frame draws before the screen itself: cameras that render a scene into their render target, which the
// screen then shows. The app host runs every pass, in the order added, at the start of each painted frame, with
// the main output as the current target. A pass may add or remove passes; those changes count from the next run.
class RenderPasses {
public:
    using Pass = std::function<void(Renderer&)>;
    using PassId = uint32_t;

    RenderPasses() = delete;

    // Never 0.
    static PassId Add(Pass pass);
    static void Remove(PassId id);
    static void RunAll(Renderer& renderer);
    static std::size_t Count();

    // The render target the screen shows over its field square while no widget shows it; 0 for none.
    static void SetFieldPicture(RenderTargetId target);
    static RenderTargetId FieldPicture();

    // Forgets every pass and the field picture (test harness).
    static void Reset();
};

} // namespace Platform
