#pragma once

#include <optional>
#include <vector>

namespace Platform {

// The screen's refresh rates, and the frame rate the main loop aims at.
class Display {
public:
    // Rates in Hz; 0 where the screen does not tell.
    struct RefreshRateInfo {
        double Current = 0.0;       // the current mode's rate
        std::vector<double> Listed; // the rates of every mode the screen lists
    };

    Display() = delete;

    // From SDL when its video subsystem runs and a display exists, else no rates; the test override wins.
    static RefreshRateInfo RefreshRates();
    static void OverrideRefreshRatesForTests(std::optional<RefreshRateInfo> rates);

    // The size of the screen the game is shown on, in pixels: the window's drawable area, or the picture a
    // headless run draws. None until the app host has a renderer (and after it is gone).
    struct ScreenPixels {
        int Width = 0;
        int Height = 0;
    };
    static std::optional<ScreenPixels> ScreenSize();
    static void SetScreenSize(std::optional<ScreenPixels> size);

    // At least 1; 60 until someone sets it.
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();
};

} // namespace Platform
