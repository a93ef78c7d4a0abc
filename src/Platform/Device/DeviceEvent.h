#pragma once

#include "Platform/Device/PointerEvent.h"

namespace Platform {

enum class DeviceEventType {
    // The app goes to the background (minimised or hidden): save now, the process may not come back.
    AppPause,
    AppResume,
    // The window was closed; it always comes after an AppPause.
    Quit,
    // The back key (Escape) went down.
    BackKey,
    Pointer,
    LowMemory,
    // The window needs drawing again although no frame runs (exposed while paused).
    Redraw,
    // A letter key went down (not its repeats); only developer builds report it.
    Key,
};

// A device notice as the app sees it, independent of SDL.
struct DeviceEvent {
    DeviceEventType type = DeviceEventType::Redraw;
    // Only for Pointer.
    PointerEvent pointer;
    // Only for Key: the lower-case letter.
    char key = 0;
};

} // namespace Platform
