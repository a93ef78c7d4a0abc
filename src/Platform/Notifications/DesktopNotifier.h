#pragma once

#include <functional>
#include <string>

namespace Platform {

// The desktop's notification service (through libnotify on the session bus). Taps and closings arrive through
// Pump, on the thread that calls it.
class DesktopNotifier {
public:
    using TapHandler = std::function<void(const std::string& data)>;

    DesktopNotifier() = delete;

    // Shows a notification whose tap ("default" action) hands data to onTap. False, logged once per process, when
    // no notification service answers (no session bus, no daemon).
    static bool Show(const std::string& title, const std::string& text, const std::string& data, TapHandler onTap);
    // Delivers the pending taps and closings.
    static void Pump();
    // Shown and neither tapped nor closed yet.
    static int OpenCount();
};

} // namespace Platform
