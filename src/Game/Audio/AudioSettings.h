#pragma once

#include "Platform/Json/JsonValue.h"

#include <optional>
#include <string_view>

namespace Platform::Audio {
class Mixer;
}

namespace Game::Audio {

// The player's volumes, kept as JSON under "vm.settings.audio".
struct AudioSettings {
    bool IsMasterOn = true;
    float MasterVolume = 1.0f;
    float MusicVolume = 0.8f;
    float SfxVolume = 0.8f;

    Platform::JsonValue ToJson() const;
    // Members missing from the JSON keep their defaults; none when it is not an object or a member has the wrong
    // type.
    static std::optional<AudioSettings> FromJson(const Platform::JsonValue& json);
};

// Keeps the player's volumes in the preferences and applies them to the mixer.
class AudioSettingsController {
public:
    static constexpr std::string_view PreferenceKey = "vm.settings.audio";
    static constexpr float MinVolume = 0.00001f;

    // Made on first use: reads the preference, or writes the defaults when there is none.
    static AudioSettingsController& Instance();

    AudioSettings& Settings() { return settings_; }
    // "VolumeMusic", "VolumeSfx" from the settings, "VolumeMaster" 0 dB or silent.
    void ApplyVolumes(Platform::Audio::Mixer& mixer) const;
    // Writes the settings to the preference and saves the preferences file.
    void SaveSettings() const;

    // 20 log10 of the volume clamped to [0.00001, 1]: 0 gives -100 dB, 1 gives 0 dB; not a number counts as 0.
    static float ToVolume(float volume);

    // Forgets the record, so the next Instance reads the preference again.
    static void ResetForTests();

private:
    AudioSettingsController();
    AudioSettings settings_;
};

} // namespace Game::Audio
