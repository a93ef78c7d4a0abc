/*
 * Feeds an SDL device by queueing instead of a callback. Open starts the audio subsystem if
 * needed, queues a little silence and unpauses the device; Pump then turns elapsed time into whole
 * frames, renders them and queues them. Rendering happens without a device too, so mixer positions
 * keep moving.
 */
#include "Platform/Audio/AudioOutput.h"

#include "Platform/Audio/Mixer.h"
#include "Platform/Log/Log.h"

#include <SDL.h>

#include <cmath>

namespace Platform::Audio {

namespace {

// Queued audio beyond this many seconds is not added to: the device is behind.
constexpr double MaxQueuedSeconds = 0.25;
// Silence queued at the start, so the first frames have room before the device runs dry.
constexpr double LeadSeconds = 0.05;

} // namespace

AudioOutput::~AudioOutput() {
    Close();
}

bool AudioOutput::Open(int sampleRate) {
    Close();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Info(std::string("Audio: no audio output (") + SDL_GetError() + "); the game plays silent");
            return false;
        }
        // Remembers that this object started the subsystem, so Close shuts it down just in that
        // case and leaves one started elsewhere running.
        startedSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Info(std::string("Audio: no audio device opens (") + SDL_GetError() + "); the game plays silent");
        return false;
    }
    sampleRate_ = sampleRate;
    // Two floats per frame: at 44100 Hz this is 2205 frames, or 4410 zeros.
    std::vector<float> lead(static_cast<std::size_t>(LeadSeconds * sampleRate) * 2, 0.0f);
    SDL_QueueAudio(device_, lead.data(), static_cast<Uint32>(lead.size() * sizeof(float)));
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (startedSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedSubsystem_ = false;
    }
    carry_ = 0.0;
}

void AudioOutput::Pump(Mixer& mixer, double seconds) {
    buffer_.clear();
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        return;
    }
    // carry_ keeps the fraction of a frame lost to rounding: 445.41 frames render 445 and leave
    // 0.41 for the next call, so the sound does not slowly fall behind the game.
    const double exact = seconds * mixer.SampleRate() + carry_;
    const auto frames = static_cast<int>(std::floor(exact));
    carry_ = exact - frames;
    if (frames <= 0) {
        return;
    }
    buffer_.resize(static_cast<std::size_t>(frames) * 2);
    mixer.Render(buffer_.data(), frames);
    if (device_ == 0) {
        return;
    }
    const double queued = static_cast<double>(SDL_GetQueuedAudioSize(device_)) / (sizeof(float) * 2) / sampleRate_;
    if (queued < MaxQueuedSeconds) {
        SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
    }
}

void AudioOutput::Reset() {
    if (device_ == 0) {
        return;
    }
    const int rate = sampleRate_;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    const bool started = startedSubsystem_;
    // Open begins with Close, which would shut the subsystem down if the flag were still set. The
    // saved flag is merged back afterwards so the final Close still does it.
    startedSubsystem_ = false;
    Open(rate);
    startedSubsystem_ = startedSubsystem_ || started;
}

} // namespace Platform::Audio
