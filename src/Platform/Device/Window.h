#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace Platform {

// The game's one window on the desktop. SDL's video subsystem must be up while it exists.
class Window {
public:
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string* error = nullptr);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return window_; }
    // Size in window coordinates, the space of mouse positions.
    int Width() const;
    int Height() const;

private:
    explicit Window(SDL_Window* window) : window_(window) {}

    SDL_Window* window_;
};

} // namespace Platform
