/*
 * Converts the player's volumes to JSON and back, and to the decibels the mixer takes. The first
 * call of Instance creates the controller, whose constructor loads the stored text into settings_.
 * Callers edit that record through Settings, then need ApplyVolumes to make a change audible and
 * SaveSettings to keep it. If the stored text cannot be used, the defaults stay in memory.
 */
#include "Game/Audio/AudioSettings.h"

#include "Platform/Audio/Mixer.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/Preferences.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace Game::Audio {

namespace {

// A function-local static is built on the first call, so it is ready even if another file's static
// initialiser asks for it.
std::unique_ptr<AudioSettingsController>& Slot() {
    static std::unique_ptr<AudioSettingsController> controller;
    return controller;
}

} // namespace

Platform::JsonValue AudioSettings::ToJson() const {
    Platform::JsonValue json = Platform::JsonValue::MakeObject();
    json.AddMember("IsMasterOn", Platform::JsonValue::FromBool(IsMasterOn));
    json.AddMember("MasterVolume", Platform::JsonValue::FromFloat(MasterVolume));
    json.AddMember("MusicVolume", Platform::JsonValue::FromFloat(MusicVolume));
    json.AddMember("SfxVolume", Platform::JsonValue::FromFloat(SfxVolume));
    return json;
}

std::optional<AudioSettings> AudioSettings::FromJson(const Platform::JsonValue& json) {
    if (!json.IsObject()) {
        return std::nullopt;
    }
    AudioSettings settings;
    if (const Platform::JsonValue* on = json.Find("IsMasterOn")) {
        // A value of the wrong type rejects the whole record, so the caller never gets a mix of
        // stored and default values from it.
        if (!on->AsBool()) {
            return std::nullopt;
        }
        settings.IsMasterOn = *on->AsBool();
    }
    const auto readVolume = [&json](std::string_view name, float& into) {
        const Platform::JsonValue* value = json.Find(name);
        if (value == nullptr) {
            return true;
        }
        const std::optional<double> number = value->AsDouble();
        // std::clamp would let a NaN through, so numbers that are not finite are refused before
        // it.
        if (!number || !std::isfinite(*number)) {
            return false;
        }
        // Volumes outside 0 to 1 come only from a damaged preference; the sliders never write them.
        into = std::clamp(static_cast<float>(*number), 0.0f, 1.0f);
        return true;
    };
    if (!readVolume("MasterVolume", settings.MasterVolume) || !readVolume("MusicVolume", settings.MusicVolume) ||
        !readVolume("SfxVolume", settings.SfxVolume)) {
        return std::nullopt;
    }
    return settings;
}

AudioSettingsController& AudioSettingsController::Instance() {
    auto& slot = Slot();
    if (slot == nullptr) {
        // std::make_unique cannot reach the private constructor, hence the plain new.
        slot.reset(new AudioSettingsController());
    }
    return *slot;
}

AudioSettingsController::AudioSettingsController() {
    const std::string stored = Platform::Preferences::GetString(PreferenceKey, "");
    if (stored.empty()) {
        SaveSettings();
        return;
    }
    std::string error;
    const std::optional<Platform::JsonValue> json = Platform::JsonValue::Parse(stored, &error);
    const std::optional<AudioSettings> settings = json ? AudioSettings::FromJson(*json) : std::nullopt;
    if (!settings) {
        // The exception is only logged, not thrown. The unreadable text stays in the preference
        // until the next SaveSettings overwrites it.
        Platform::Log::Exception(std::runtime_error("Audio: unreadable audio settings, defaults used" +
                                                    (error.empty() ? std::string() : ": " + error)));
        return;
    }
    settings_ = *settings;
}

float AudioSettingsController::ToVolume(float volume) {
    // The lower bound keeps log10 away from 0, where it is minus infinity. A volume of 0.5 gives
    // about -6 dB.
    const float v = std::isfinite(volume) ? std::clamp(volume, MinVolume, 1.0f) : MinVolume;
    return 20.0f * std::log10(v);
}

void AudioSettingsController::ApplyVolumes(Platform::Audio::Mixer& mixer) const {
    mixer.SetFloat("VolumeMusic", ToVolume(settings_.MusicVolume));
    mixer.SetFloat("VolumeSfx", ToVolume(settings_.SfxVolume));
    mixer.SetFloat("VolumeMaster", settings_.IsMasterOn ? 0.0f : -100.0f);
}

void AudioSettingsController::SaveSettings() const {
    Platform::Preferences::SetString(PreferenceKey, settings_.ToJson().Write());
    Platform::Preferences::Save();
}

void AudioSettingsController::ResetForTests() {
    // References obtained from Instance before this call dangle afterwards.
    Slot().reset();
}

} // namespace Game::Audio
