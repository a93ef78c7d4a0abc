/*
 * Loads a WAV file through SDL and reduces it to one channel of float samples. SDL converts the
 * sample format while rate and channel count stay the same, then the channels of each frame are
 * averaged here. Failures are logged and give a null clip.
 */
#include "Platform/Audio/AudioClip.h"

#include "Platform/Log/Log.h"

#include <SDL.h>

#include <cstring>

namespace Platform::Audio {

ClipRef LoadClip(const std::filesystem::path& file) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &length) == nullptr) {
        Log::Warning("Audio: cannot read sound " + file.filename().string() + ": " + SDL_GetError());
        return nullptr;
    }
    // To float samples at the file's rate, keeping the channels; they are averaged below.
    SDL_AudioCVT convert{};
    const int built =
        SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq);
    // SDL answers below 0 for an impossible conversion, 0 when none is needed and above 0 when one
    // must run.
    if (built < 0) {
        SDL_FreeWAV(buffer);
        Log::Warning("Audio: unsupported sound format in " + file.filename().string());
        return nullptr;
    }
    // SDL converts in place, so the buffer needs len_mult times the source size to hold the grown
    // samples.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(convert.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    convert.buf = work.data();
    convert.len = static_cast<int>(length);
    if (built > 0 && SDL_ConvertAudio(&convert) != 0) {
        Log::Warning("Audio: cannot convert sound " + file.filename().string());
        return nullptr;
    }
    // len_cvt is the size after conversion. For example, 4000 bytes of 16-bit stereo become 8000
    // bytes of floats, which is 8000 / 4 / 2 = 1000 frames.
    const std::size_t bytes = built > 0 ? static_cast<std::size_t>(convert.len_cvt) : length;
    const std::size_t channels = spec.channels > 0 ? spec.channels : 1;
    const std::size_t frames = bytes / sizeof(float) / channels;
    auto clip = std::make_shared<AudioClip>();
    clip->Name = file.stem().string();
    clip->SampleRate = spec.freq;
    clip->Samples.resize(frames);
    const auto* samples = reinterpret_cast<const float*>(work.data());
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < channels; ++c) {
            sum += samples[i * channels + c];
        }
        clip->Samples[i] = sum / static_cast<float>(channels);
    }
    return clip;
}

} // namespace Platform::Audio
