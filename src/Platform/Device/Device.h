#pragma once

#include "Platform/Device/DeviceEvent.h"

#include <SDL_events.h>

#include <cstdint>
#include <vector>

namespace Platform {

// Turns SDL's window and input events into device events: app pause and resume (minimised or hidden; a window
// that only lost the focus plays on),
// quit, the back key, and pointers with ids for the mouse and each finger, in canvas units. It keeps the state
// that makes the stream sound: one pause however many reasons, a pause before the quit, and no press left open.
class Device {
public:
    // Size of the window in window coordinates (mouse positions); a headless device may pass 0 x 0.
    Device(int windowWidth, int windowHeight);

    // Appends what the SDL event means to out, in order (often nothing).
    void Translate(const SDL_Event& event, std::vector<DeviceEvent>& out);
    void SetWindowSize(int windowWidth, int windowHeight);
    // A quit asked for by the program itself; same path as closing the window.
    void RequestQuit(std::vector<DeviceEvent>& out);

    bool IsPaused() const { return paused_; }
    bool HasQuit() const { return quit_; }

private:
    struct Finger {
        SDL_TouchID touch;
        SDL_FingerID finger;
        int id;
        RenderPoint position;
    };

    void TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<DeviceEvent>& out);
    void TranslateFinger(const SDL_TouchFingerEvent& event, std::vector<DeviceEvent>& out);
    void UpdatePause(std::vector<DeviceEvent>& out);
    void EnterPause(std::vector<DeviceEvent>& out);
    void CancelPresses(std::vector<DeviceEvent>& out);
    RenderPoint ToCanvas(float windowX, float windowY) const;
    int FreeFingerId() const;
    static void AddPointer(std::vector<DeviceEvent>& out, PointerPhase phase, int id, RenderPoint position);

    int windowWidth_;
    int windowHeight_;
    bool minimised_ = false;
    bool paused_ = false;
    bool quit_ = false;
    bool mouseDown_ = false;
    RenderPoint mousePosition_;
    std::vector<Finger> fingers_;
};

} // namespace Platform
