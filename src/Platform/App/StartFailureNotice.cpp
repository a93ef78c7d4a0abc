#include "Platform/App/StartFailureNotice.h"

#include <SDL.h>

#include <cstdlib>
#include <utility>

namespace Platform {

namespace {

std::function<void(const std::string&)>& TestHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

std::string StartFailureNotice::Message(std::string_view reason, When when) {
    return std::string(when == When::AtStart ? "Velmora could not start:" : "Velmora stopped on an error:") + "\n\n" +
           std::string(reason);
}

bool StartFailureNotice::DisplayAvailable() {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver != nullptr) {
        const std::string_view named(driver);
        if (named == "offscreen" || named == "dummy") {
            return false;
        }
    }
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

bool StartFailureNotice::Show(std::string_view reason, When when) {
    if (!DisplayAvailable()) {
        return false;
    }
    const std::string message = Message(reason, when);
    if (TestHandler()) {
        TestHandler()(message);
        return true;
    }
    // No window of the game exists (or it could not be made): the box stands alone. It fails, and says so by its
    // result, when the named display cannot be reached.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Velmora", message.c_str(), nullptr) == 0;
}

void StartFailureNotice::SetHandlerForTests(std::function<void(const std::string&)> handler) {
    TestHandler() = std::move(handler);
}

} // namespace Platform
