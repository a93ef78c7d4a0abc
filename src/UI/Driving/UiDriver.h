#pragma once

#include "Platform/Scene/Ref.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {
class AppHost;
class GameObject;
} // namespace Platform
namespace Platform::Ui {
class Canvas;
}

namespace UI::Driving {

// Plays a running app's screen as a person would: finds widgets by their path of object names from the canvas
// (MainScreen/TopPanel/CollectButton), taps and holds them with the mouse through the app host's own event path,
// presses the back key, and takes a picture of the screen. Every refusal says why and names the path.
class UiDriver {
public:
    // The host must outlive the driver. Without a canvas (nullptr, or once it is gone) every widget is missing.
    UiDriver(Platform::AppHost& host, Platform::Ui::Canvas* canvas);
    // A driver of the running app's main screen (AppController's canvas), whichever screen that is now.
    static UiDriver ForMainScreen(Platform::AppHost& host);

    // The object at path (inactive ones too), the first part being the canvas's own name; nullptr, with the
    // reason in error, when the path does not resolve.
    Platform::GameObject* Find(std::string_view path, std::string* error = nullptr) const;
    // Mouse down then up at the centre of the widget's rectangle. False, and nothing sent, when the widget is
    // missing, inactive, not interactable or outside the screen, when the press at that point would not reach it
    // (another widget covers it there, or none of its graphics takes pointers), or when the app is paused or has
    // quit.
    bool Tap(std::string_view path, std::string* error = nullptr);
    // As Tap, with game time running for seconds between the down and the up (a headless app only).
    bool Hold(std::string_view path, double seconds, std::string* error = nullptr);
    // A finger put down on the widget as Tap aims it and moved by (dx, dy) canvas units (y downwards) over seconds
    // of game time, a step each frame, then lifted where it ends, as a player drags a list (a headless app only).
    bool Drag(std::string_view path, float dx, float dy, double seconds, std::string* error = nullptr);
    // The back key (Escape), as the window reports it.
    bool Back(std::string* error = nullptr);
    // The app goes to the background, the device clock moves on by seconds without a frame running, and the app
    // comes back, as the window reports minimising and restoring (a headless app only).
    bool Away(double seconds, std::string* error = nullptr);
    // Draws the current frame as the window shows it (the field camera's picture, the backdrop, then the canvas)
    // and writes it as a PNG. Needs an app that draws pixels (a window or an offscreen picture).
    bool Screenshot(const std::filesystem::path& file, std::string* error = nullptr);

private:
    // The window point (whole window coordinates, as mouse events carry them) a press of the widget goes to.
    struct PressPoint {
        int x = 0;
        int y = 0;
    };
    bool Aim(std::string_view path, PressPoint& point, std::string* error);
    // The window point of a canvas point.
    PressPoint ToWindow(float canvasX, float canvasY);
    bool CanSendInput(std::string* error) const;
    void SendMouseButton(bool down, PressPoint point);
    void SendMouseMotion(PressPoint point);

    Platform::AppHost& host_;
    Platform::Ref<Platform::Ui::Canvas> canvas_;
};

} // namespace UI::Driving
