#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Platform {

// Why the game could not start, told to a player who started it from a desktop menu and has no console to read:
// a message box, where a display can be reached. Headless runs and programs without a window never show one.
class StartFailureNotice {
public:
    StartFailureNotice() = delete;

    enum class When { AtStart, WhileRunning };

    // Shows the box with the reason and waits until the player closes it; false when there is no display for it.
    static bool Show(std::string_view reason, When when = When::AtStart);
    // The box's text: what happened, then the reason.
    static std::string Message(std::string_view reason, When when);
    // A display is named (DISPLAY or WAYLAND_DISPLAY) and SDL is not asked for a driver that draws into memory
    // ("offscreen", "dummy").
    static bool DisplayAvailable();

    // While set, Show hands the text to it instead of the desktop; an empty function restores the desktop.
    static void SetHandlerForTests(std::function<void(const std::string&)> handler);
};

} // namespace Platform
