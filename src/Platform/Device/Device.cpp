/*
 * Turns SDL events into the app's own stream of device events, appended to the caller's vector.
 * Translate sorts each event by type: window events drive the minimised and paused state, while
 * mouse and finger events become pointer steps in canvas units. The mouse state and the finger
 * list remember which presses were delivered, so that moves and releases are passed on only for
 * those, and a pause can cancel whatever is still held. A quit runs through the pause path first,
 * and after it Translate adds nothing more.
 */
#include "Platform/Device/Device.h"

#include "Platform/Render/CanvasTransform.h"
#include "Platform/Render/ReferenceCanvas.h"

#include <SDL_touch.h>

#include <algorithm>

namespace Platform {

Device::Device(int windowWidth, int windowHeight) : windowWidth_(windowWidth), windowHeight_(windowHeight) {}

void Device::SetWindowSize(int windowWidth, int windowHeight) {
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
}

void Device::Translate(const SDL_Event& event, std::vector<DeviceEvent>& out) {
    // Quit is the last event of the stream: a restore or a click arriving later must not bring the
    // app back.
    if (quit_) {
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        RequestQuit(out);
        return;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, out);
        return;
    case SDL_APP_LOWMEMORY:
        out.push_back({DeviceEventType::LowMemory, {}});
        return;
    case SDL_KEYDOWN:
        // A held key repeats; one press of the back key must close one popup, not a stack of them.
        if (!paused_ && event.key.repeat == 0 &&
            (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
            out.push_back({DeviceEventType::BackKey, {}});
        }
#if defined(VELMORA_DEV_TOOLS)
        if (!paused_ && event.key.repeat == 0 && event.key.keysym.sym >= SDLK_a && event.key.keysym.sym <= SDLK_z) {
            out.push_back({DeviceEventType::Key, {}, static_cast<char>('a' + (event.key.keysym.sym - SDLK_a))});
        }
#endif
        return;
    case SDL_MOUSEBUTTONDOWN:
        // SDL mirrors touches as mouse events; the fingers are handled as themselves.
        if (paused_ || event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
            mouseDown_) {
            return;
        }
        mouseDown_ = true;
        mousePosition_ = ToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        AddPointer(out, PointerPhase::Down, PointerEvent::MousePointerId, mousePosition_);
        return;
    case SDL_MOUSEMOTION:
        // Movement without a delivered press is not reported, so there is no hovering.
        if (!mouseDown_ || event.motion.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        // The position is kept because a later Cancel has no event of its own to take it from.
        mousePosition_ = ToCanvas(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        AddPointer(out, PointerPhase::Move, PointerEvent::MousePointerId, mousePosition_);
        return;
    case SDL_MOUSEBUTTONUP:
        // After a pause has cancelled the press, mouseDown_ is false and the late release is
        // swallowed here.
        if (!mouseDown_ || event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return;
        }
        mouseDown_ = false;
        mousePosition_ = ToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        AddPointer(out, PointerPhase::Up, PointerEvent::MousePointerId, mousePosition_);
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        TranslateFinger(event.tfinger, out);
        return;
    default:
        return;
    }
}

void Device::RequestQuit(std::vector<DeviceEvent>& out) {
    if (quit_) {
        return;
    }
    // Closing the window must do what going to the background does (save), as a phone never sends a quit.
    EnterPause(out);
    // When the app is already paused, EnterPause adds nothing and Quit follows the earlier
    // AppPause.
    quit_ = true;
    out.push_back({DeviceEventType::Quit, {}});
}

void Device::TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<DeviceEvent>& out) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        RequestQuit(out);
        return;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        minimised_ = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        minimised_ = false;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Later pointer positions are converted with the new size; the pause state is not touched.
        SetWindowSize(event.data1, event.data2);
        return;
    case SDL_WINDOWEVENT_EXPOSED:
        if (paused_) {
            out.push_back({DeviceEventType::Redraw, {}});
        }
        return;
    default:
        return;
    }
    // Only the cases that changed minimised_ get here. MINIMIZED followed by HIDDEN still gives
    // one AppPause, because UpdatePause acts only when the state differs from paused_.
    UpdatePause(out);
}

void Device::TranslateFinger(const SDL_TouchFingerEvent& event, std::vector<DeviceEvent>& out) {
    // Touches that SDL makes up from the mouse would press twice.
    if (event.touchId == SDL_MOUSE_TOUCHID) {
        return;
    }
    // A finger is recognised by touch device and finger id together, as two devices may use the
    // same finger id.
    const auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
        return f.touch == event.touchId && f.finger == event.fingerId;
    });
    // SDL reports finger positions as fractions of the window: 0.5 in a window 800 wide is 400,
    // the same units as the mouse.
    const RenderPoint position =
        ToCanvas(event.x * static_cast<float>(windowWidth_), event.y * static_cast<float>(windowHeight_));
    if (event.type == SDL_FINGERDOWN) {
        if (paused_ || it != fingers_.end()) {
            return;
        }
        // The id is chosen before the finger joins the list, which FreeFingerId searches for ids
        // in use.
        const int id = FreeFingerId();
        fingers_.push_back({event.touchId, event.fingerId, id, position});
        AddPointer(out, PointerPhase::Down, id, position);
        return;
    }
    // A finger whose press was not delivered (down while paused, or cancelled) gets no moves and no release.
    if (it == fingers_.end()) {
        return;
    }
    if (event.type == SDL_FINGERMOTION) {
        it->position = position;
        AddPointer(out, PointerPhase::Move, it->id, position);
        return;
    }
    // The id is copied first, because erasing the finger invalidates the iterator.
    const int id = it->id;
    fingers_.erase(it);
    AddPointer(out, PointerPhase::Up, id, position);
}

void Device::UpdatePause(std::vector<DeviceEvent>& out) {
    // A desktop window without focus stays in sight beside the others and plays on; only a minimised (hidden)
    // window is in the background.
    const bool inBackground = minimised_;
    if (inBackground && !paused_) {
        EnterPause(out);
    } else if (!inBackground && paused_) {
        paused_ = false;
        out.push_back({DeviceEventType::AppResume, {}});
    }
}

void Device::EnterPause(std::vector<DeviceEvent>& out) {
    if (paused_) {
        return;
    }
    // The presses are cancelled before AppPause is appended, so the receiver has dropped them by
    // the time it handles the pause.
    CancelPresses(out);
    paused_ = true;
    out.push_back({DeviceEventType::AppPause, {}});
}

void Device::CancelPresses(std::vector<DeviceEvent>& out) {
    if (mouseDown_) {
        mouseDown_ = false;
        AddPointer(out, PointerPhase::Cancel, PointerEvent::MousePointerId, mousePosition_);
    }
    for (const Finger& f : fingers_) {
        AddPointer(out, PointerPhase::Cancel, f.id, f.position);
    }
    // With the list empty, later moves and releases of these fingers find no entry and are
    // ignored; a finger must be lifted and pressed again to count.
    fingers_.clear();
}

RenderPoint Device::ToCanvas(float windowX, float windowY) const {
    // The fit is worked out anew for each position, so a resize takes effect with the next event.
    const CanvasTransform fit =
        CanvasTransform::Letterbox(static_cast<float>(windowWidth_), static_cast<float>(windowHeight_),
                                   ReferenceCanvas::Width, ReferenceCanvas::Height);
    return fit.ToCanvas({windowX, windowY});
}

int Device::FreeFingerId() const {
    // Counting starts just above the mouse's 0. With fingers 1 and 3 held, the next one gets 2.
    int id = PointerEvent::MousePointerId + 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) {
        ++id;
    }
    return id;
}

void Device::AddPointer(std::vector<DeviceEvent>& out, PointerPhase phase, int id, RenderPoint position) {
    DeviceEvent event{DeviceEventType::Pointer, {}};
    event.pointer = {phase, id, position};
    out.push_back(event);
}

} // namespace Platform
