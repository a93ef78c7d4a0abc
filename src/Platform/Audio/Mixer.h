#pragma once

#include "Platform/Audio/AudioClip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Platform::Audio {

// The game's mixer groups. Music layers and effects each feed a group; the base music goes to Music, the heat
// and speed layers to groups of their own below Music, effects to Sfx, and Music and Sfx to Master.
enum class MixerGroup : int { Master = 0, Music, Sfx, MusicHeat, MusicSpeed };

class Mixer;

// One sound source: a clip it plays (looped or once) from a position, and one-shots it plays over that. Disabled,
// it is silent and keeps its position; a one-shot takes the source's pitch at the moment it starts.
class AudioSource {
public:
    void SetClip(ClipRef clip);
    const ClipRef& Clip() const { return clip_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Seconds into the clip; wraps for a looped clip.
    void SetTime(double seconds);
    double Time() const;
    void Play();
    // Ends the clip and every one-shot of the source.
    void Stop();
    bool IsPlaying() const { return playing_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    void SetPitch(float pitch) { pitch_ = pitch; }
    float Pitch() const { return pitch_; }
    void SetVolume(float volume) { volume_ = volume; }
    // Plays the clip once at volume times the source's volume, over whatever the source plays.
    void PlayOneShot(ClipRef clip, float volume);
    int ActiveOneShots() const { return static_cast<int>(oneShots_.size()); }

private:
    friend class Mixer;
    struct Voice {
        ClipRef clip;
        double position = 0.0;
        float pitch = 1.0f;
        float volume = 1.0f;
    };

    AudioSource(Mixer& mixer, MixerGroup group) : mixer_(mixer), group_(group) {}
    // Adds frames of this source into out (mono) at the mixer's rate, scaled by gain.
    void Render(float* out, int frames, float gain);

    Mixer& mixer_;
    MixerGroup group_;
    ClipRef clip_;
    double position_ = 0.0;
    bool loop_ = false;
    bool playing_ = false;
    bool enabled_ = true;
    float pitch_ = 1.0f;
    float volume_ = 1.0f;
    std::vector<Voice> oneShots_;
};

// The software mixer: sources in groups, each group's volume an exposed parameter in decibels. It renders on the
// caller's thread into a buffer, so the device, a test or a tool pulls samples as it needs them.
class Mixer {
public:
    static constexpr int DefaultSampleRate = 44100;
    // One-shots per source beyond this drop their oldest, so a burst never grows the work without bound.
    static constexpr int MaxOneShotsPerSource = 6;
    static constexpr float SilentDecibels = -80.0f;

    explicit Mixer(int sampleRate = DefaultSampleRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return sampleRate_; }
    // A new source in the group; it lives as long as the mixer.
    AudioSource& AddSource(MixerGroup group);

    // The exposed parameters: "VolumeMaster", "VolumeMusic", "VolumeSfx", "VolumeMusicHeat", "VolumeMusicSpeed".
    // False for any other name. A value that is not finite counts as silence.
    bool SetFloat(std::string_view parameter, float decibels);
    std::optional<float> GetFloat(std::string_view parameter) const;
    static std::optional<MixerGroup> GroupOf(std::string_view parameter);
    // The group's linear gain including every group above it.
    float EffectiveGain(MixerGroup group) const;

    // Renders frames of interleaved stereo (the sources are mono, centred) into out, replacing what it held.
    void Render(float* out, int frames);

private:
    int sampleRate_;
    std::array<float, 5> decibels_{};
    std::vector<std::unique_ptr<AudioSource>> sources_;
    std::vector<float> scratch_;
};

} // namespace Platform::Audio
