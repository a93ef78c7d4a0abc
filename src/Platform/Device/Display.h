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

    // At least 1; 60 until someone sets it.
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();
};

} // namespace Platform
