#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Platform {

// How an AppHost starts: with a window on the desktop, or headless on a manual clock.
struct AppHostOptions {
    enum class Mode { Window, Headless };

    Mode mode = Mode::Window;
    // Created when missing; it must end up a writable folder.
    std::filesystem::path dataFolder;
    // Root of Resources; empty leaves the root as it is.
    std::filesystem::path assetsRoot;
    // Headless only: draw every frame into an offscreen picture (for screenshots) instead of the null renderer.
    bool renderOffscreen = false;
    // Headless only: the device clock's unix seconds at the start; unset starts at the machine's time.
    std::optional<int64_t> headlessStartUnixSeconds;
    // The backend's address for the online services; unset runs the backend inside the game.
    std::optional<std::string> backendUrl;
    // The window's first size, or the size of the headless picture.
    int width = 540;
    int height = 960;
    std::string title = "Velmora";
};

} // namespace Platform
