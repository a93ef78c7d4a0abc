/*
 * Answers questions about the screen and holds the target frame rate and screen size that others
 * set. The values live in file-level variables shared by the whole process; only the refresh rates
 * are asked of SDL, anew on each call unless overridden.
 */
#include "Platform/Device/Display.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace Platform {

namespace {

std::optional<Display::RefreshRateInfo> overriddenRates;
int targetFrameRate = 60;
std::optional<Display::ScreenPixels> screenSize;

} // namespace

Display::RefreshRateInfo Display::RefreshRates() {
    if (overriddenRates) {
        return *overriddenRates;
    }
    RefreshRateInfo info;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetNumVideoDisplays() < 1) {
        return info;
    }
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        // SDL gives 0 for a rate it does not know, which is passed on as it is.
        info.Current = mode.refresh_rate;
    }
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        if (SDL_GetDisplayMode(0, i, &mode) == 0) {
            // Modes that differ only in size repeat their rate, so the list can hold duplicates.
            info.Listed.push_back(mode.refresh_rate);
        }
    }
    return info;
}

void Display::OverrideRefreshRatesForTests(std::optional<RefreshRateInfo> rates) {
    overriddenRates = std::move(rates);
}

std::optional<Display::ScreenPixels> Display::ScreenSize() {
    return screenSize;
}

void Display::SetScreenSize(std::optional<ScreenPixels> size) {
    screenSize = size;
}

void Display::SetTargetFrameRate(int framesPerSecond) {
    targetFrameRate = std::max(1, framesPerSecond);
}

int Display::TargetFrameRate() {
    return targetFrameRate;
}

} // namespace Platform
