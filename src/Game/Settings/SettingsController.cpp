/*
 * Reads and writes player settings through the platform preferences and applies two of them: the
 * number format and the frame rate. Integer settings pass through an in-memory map that reads fill
 * and writes keep in step, while the number format goes to the preferences on each call. Changing
 * the low-frame-rate setting here does not touch the display; the new rate takes effect at the
 * next CheckFps.
 */
#include "Game/Settings/SettingsController.h"

#include "EventBus.h"
#include "Game/Format.h"
#include "Game/Settings/SettingsKey.h"
#include "Library/NumericCasts.h"
#include "Platform/Device/Display.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/Preferences.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace Game::Settings {

namespace {

// Values read or written in this run.
std::map<std::string, int, std::less<>>& CurrentValues() {
    // The transparent comparator lets a string_view key be looked up without building a string.
    static std::map<std::string, int, std::less<>> values;
    return values;
}

int DefaultValue(std::string_view key) {
    for (const auto& [defaultKey, value] : SettingsController::DefaultValues) {
        if (defaultKey == key) {
            return value;
        }
    }
    return 0;
}

bool IsKnownNumberFormat(std::string_view format) {
    return format == SettingsController::NumberFormatDefault || format == SettingsController::NumberFormatScientific ||
           format == SettingsController::NumberFormatCalculator || format == SettingsController::NumberFormatIdleGame;
}

// Used when the screen tells no usable rate, so that a headless or odd display never runs at one frame a second.
constexpr double FallbackRefreshRate = 60.0;

} // namespace

bool SettingsController::IsOn(std::string_view key) {
    auto& cache = CurrentValues();
    if (const auto found = cache.find(key); found != cache.end()) {
        return found->second == 1;
    }
    const int value = Platform::Preferences::GetInt(key, DefaultValue(key));
    // The raw integer is kept, defaults included, so a later write that bypasses Set stays unseen
    // until the cache is cleared.
    cache.emplace(std::string(key), value);
    return value == 1;
}

void SettingsController::Set(std::string_view key, bool isOn) {
    Set(key, isOn ? 1 : 0);
}

void SettingsController::Set(std::string_view key, int value) {
    Platform::Preferences::SetInt(key, value);
    Platform::Preferences::Save();
    auto& cache = CurrentValues();
    if (const auto found = cache.find(key); found != cache.end()) {
        // Emplace would leave an existing entry unchanged, so a cached key must be assigned.
        found->second = value;
    } else {
        cache.emplace(std::string(key), value);
    }
}

std::string SettingsController::GetNumberFormat() {
    std::string format = Platform::Preferences::GetString(SettingsKey::NumberFormat, NumberFormatDefault);
    if (!IsKnownNumberFormat(format)) {
        // The unknown text stays stored; only the answer falls back.
        return std::string(NumberFormatDefault);
    }
    return format;
}

void SettingsController::SetNumberFormat(std::string_view format) {
    if (!IsKnownNumberFormat(format)) {
        Platform::Log::Warning("SettingsController: unknown number format ignored");
        return;
    }
    Platform::Preferences::SetString(SettingsKey::NumberFormat, format);
    Platform::Preferences::Save();
    // The numbers' new form is ready before any view that shows one hears of the switch.
    Format::InitializePowers();
    EventBus::NumberFormatChanged();
}

void SettingsController::CheckFps() {
    const Platform::Display::RefreshRateInfo rates = Platform::Display::RefreshRates();
    double rate = 1.0;
    if (rates.Current > 1.0) {
        rate = rates.Current;
    }
    // Starting from 1 keeps zero, negative and NaN rates from winning the maximum.
    for (const double listed : rates.Listed) {
        rate = std::max(rate, listed);
    }
    if (!(rate > 1.0) || !std::isfinite(rate)) {
        rate = FallbackRefreshRate;
    }
    // Halving follows the fallback, so an unknown screen gets 30; a 75 Hz one gives 37.5, rounded
    // to 38.
    if (IsOn(SettingsKey::LowFps)) {
        rate *= 0.5;
    }
    Platform::Display::SetTargetFrameRate(Library::RoundHalfToEven<int>(rate));
}

void SettingsController::ResetForTests() {
    // Stored preferences remain, so the next IsOn reads them again.
    CurrentValues().clear();
}

} // namespace Game::Settings
