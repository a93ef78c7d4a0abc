/*
 * Ties an SDL window to an owning object: Open creates it and hands it over in a unique_ptr, and
 * the destructor destroys it, so the window lives as long as that object.
 */
#include "Platform/Device/Window.h"

#include <SDL.h>

namespace Platform {

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string* error) {
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        if (error != nullptr) {
            *error = std::string("cannot open the window: ") + SDL_GetError();
        }
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window));
}

Window::~Window() {
    SDL_DestroyWindow(window_);
}

int Window::Width() const {
    int width = 0;
    // Asked of SDL on each call, because the window is resizable and a stored size would go stale.
    SDL_GetWindowSize(window_, &width, nullptr);
    return width;
}

int Window::Height() const {
    int height = 0;
    SDL_GetWindowSize(window_, nullptr, &height);
    return height;
}

} // namespace Platform
