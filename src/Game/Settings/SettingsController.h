#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace Game::Settings {

// The player's on/off settings and one-time hint flags as preference integers (1 on, 0 off) with per-key defaults
// and a cache, the chosen number format, and the frame-rate check.
class SettingsController {
public:
    SettingsController() = delete;

    // The defaults of the keys that have one; every other key defaults to 0.
    static constexpr std::array<std::pair<std::string_view, int>, 13> DefaultValues{{
        {"opt.lightmode", 0},
        {"opt.batterySaver", 0},
        {"opt.lowfps", 0},
        {"opt.keepscreenon", 1},
        {"opt.showadoffers", 0},
        {"opt.animateCredits", 0},
        {"opt.noflashes", 0},
        {"opt.backgroundGlow", 1},
        {"opt.unicolorExplosions", 0},
        {"hint.speedup", 0},
        {"hint.welcome_to_events", 0},
        {"opt.cft.balls", 1},
        {"opt.cft.upgrades", 1},
    }};

    static constexpr std::string_view NumberFormatDefault = "default";
    static constexpr std::string_view NumberFormatScientific = "scientific";
    static constexpr std::string_view NumberFormatCalculator = "calc";
    static constexpr std::string_view NumberFormatIdleGame = "idle";

    // Whether the setting is 1. The first read of a key in a run goes to the preferences and is cached; a stored
    // value other than 0 or 1 reads as off.
    static bool IsOn(std::string_view key);
    // Stores 1 or 0 in the preferences and the cache, and writes the preferences file.
    static void Set(std::string_view key, bool isOn);
    // Stores the integer as it is (1 means on).
    static void Set(std::string_view key, int value);

    // One of the four formats; a stored text that is none of them reads as "default".
    static std::string GetNumberFormat();
    // Stores a known format and raises NumberFormatChanged; an unknown one is logged and ignored.
    static void SetNumberFormat(std::string_view format);

    // Sets the target frame rate to the highest refresh rate of the screen (current or listed), halved with the
    // low-frame-rate setting, rounded half to even. 60 stands in when the screen tells no rate above 1 Hz.
    static void CheckFps();

    // Forgets the cache, as at the start of a run.
    static void ResetForTests();
};

} // namespace Game::Settings
