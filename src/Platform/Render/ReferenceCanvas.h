#pragma once

namespace Platform {

// The portrait canvas every screen is laid out on; it is scaled to fit the window.
struct ReferenceCanvas {
    static constexpr float Width = 1080.0f;
    static constexpr float Height = 1920.0f;
};

} // namespace Platform
