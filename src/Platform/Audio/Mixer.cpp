/*
 * Mixes clips in software: sources add mono samples into a shared scratch buffer, and
 * Mixer::Render limits the sum and writes it to both stereo channels. A source has one main clip
 * with a movable position plus a list of overlapping one-shots, which advance at a step set by
 * sample rate and pitch. Group volumes are kept in decibels, added up along the path to Master and
 * turned into one linear gain per group at the start of a render. Nothing here locks, so control
 * calls and rendering belong on one thread.
 */
#include "Platform/Audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Platform::Audio {

namespace {

// The order must match MixerGroup, because GroupOf casts the index found here straight to the
// enum.
constexpr std::array<std::string_view, 5> ParameterNames = {"VolumeMaster", "VolumeMusic", "VolumeSfx",
                                                            "VolumeMusicHeat", "VolumeMusicSpeed"};

// Every 20 dB is a factor of ten: 0 gives 1, -20 gives 0.1. At SilentDecibels or below the result
// is exactly 0 rather than a tiny remainder.
float ToLinear(float decibels) {
    if (!std::isfinite(decibels) || decibels <= Mixer::SilentDecibels) {
        return 0.0f;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

// Linear interpolation between the two samples around position; 0 past the end.
float SampleAt(const AudioClip& clip, double position, bool loop) {
    const auto size = static_cast<int64_t>(clip.Samples.size());
    const auto index = static_cast<int64_t>(position);
    const auto fraction = static_cast<float>(position - static_cast<double>(index));
    const float a = index < size ? clip.Samples[static_cast<std::size_t>(index)] : 0.0f;
    int64_t next = index + 1;
    if (next >= size) {
        // In a loop the last sample blends into the first, which avoids a click at the seam;
        // otherwise it blends toward 0. With neighbours 0.4 and 0.8, a fraction of 0.25 gives 0.5.
        next = loop ? 0 : size;
    }
    const float b = next < size ? clip.Samples[static_cast<std::size_t>(next)] : 0.0f;
    return a + (b - a) * fraction;
}

} // namespace

// Changing the clip rewinds and halts the source, so Play has to follow. One-shots already
// sounding go on.
void AudioSource::SetClip(ClipRef clip) {
    clip_ = std::move(clip);
    position_ = 0.0;
    playing_ = false;
}

void AudioSource::SetTime(double seconds) {
    if (clip_ == nullptr || clip_->SampleRate <= 0 || !std::isfinite(seconds) || seconds < 0.0) {
        position_ = 0.0;
        return;
    }
    const double length = static_cast<double>(clip_->Samples.size());
    double position = seconds * clip_->SampleRate;
    if (length > 0.0 && position >= length) {
        // Uses the loop flag as it is now, so SetLoop belongs before SetTime. On a 3-second clip,
        // 5 seconds lands at 2 when looped and at the end otherwise.
        position = loop_ ? std::fmod(position, length) : length;
    }
    position_ = position;
}

double AudioSource::Time() const {
    return clip_ != nullptr && clip_->SampleRate > 0 ? position_ / clip_->SampleRate : 0.0;
}

// Continues from the current position without rewinding; with no clip or an empty one the source
// stays stopped.
void AudioSource::Play() {
    playing_ = clip_ != nullptr && !clip_->Samples.empty();
}

void AudioSource::Stop() {
    playing_ = false;
    position_ = 0.0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(ClipRef clip, float volume) {
    if (clip == nullptr || clip->Samples.empty() || clip->SampleRate <= 0) {
        return;
    }
    if (static_cast<int>(oneShots_.size()) >= Mixer::MaxOneShotsPerSource) {
        // New one-shots are appended, so the front is the oldest.
        oneShots_.erase(oneShots_.begin());
    }
    oneShots_.push_back(Voice{std::move(clip), 0.0, pitch_, volume});
}

void AudioSource::Render(float* out, int frames, float gain) {
    // Leaving before any position moves freezes the one-shots as well as the clip, and they resume
    // when the source is enabled again.
    if (!enabled_) {
        return;
    }
    const double outRate = mixer_.SampleRate();
    if (playing_ && clip_ != nullptr) {
        const AudioClip& clip = *clip_;
        const double length = static_cast<double>(clip.Samples.size());
        // Clip samples to advance per output frame: a 22050 Hz clip in a 44100 Hz mixer at pitch 1
        // moves 0.5, and at pitch 2 it moves 1.
        const double step = clip.SampleRate / outRate * pitch_;
        const float scale = gain * volume_;
        for (int i = 0; i < frames && playing_; ++i) {
            out[i] += SampleAt(clip, position_, loop_) * scale;
            position_ += step;
            if (position_ >= length) {
                if (loop_) {
                    // The remainder keeps the fractional overshoot, so the loop stays in time, and
                    // it also copes with a step longer than the clip.
                    position_ = std::fmod(position_, length);
                } else {
                    playing_ = false;
                    position_ = 0.0;
                }
            }
        }
    }
    for (Voice& voice : oneShots_) {
        const AudioClip& clip = *voice.clip;
        const double length = static_cast<double>(clip.Samples.size());
        const double step = clip.SampleRate / outRate * voice.pitch;
        // The source volume is read at each render and so affects one-shots already sounding,
        // unlike their pitch, which was copied at the start.
        const float scale = gain * volume_ * voice.volume;
        for (int i = 0; i < frames && voice.position < length; ++i) {
            out[i] += SampleAt(clip, voice.position, false) * scale;
            voice.position += step;
        }
    }
    std::erase_if(oneShots_,
                  [](const Voice& voice) { return voice.position >= static_cast<double>(voice.clip->Samples.size()); });
}

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : DefaultSampleRate) {}

AudioSource& Mixer::AddSource(MixerGroup group) {
    // Sources are held by pointer so the returned reference stays valid when the vector grows.
    // make_unique cannot reach the private constructor, hence the plain new.
    sources_.push_back(std::unique_ptr<AudioSource>(new AudioSource(*this, group)));
    return *sources_.back();
}

std::optional<MixerGroup> Mixer::GroupOf(std::string_view parameter) {
    for (std::size_t i = 0; i < ParameterNames.size(); ++i) {
        if (ParameterNames[i] == parameter) {
            return static_cast<MixerGroup>(i);
        }
    }
    return std::nullopt;
}

bool Mixer::SetFloat(std::string_view parameter, float decibels) {
    const std::optional<MixerGroup> group = GroupOf(parameter);
    if (!group) {
        return false;
    }
    // Storing a finite number keeps NaN and infinity out of the sums in EffectiveGain.
    decibels_[static_cast<std::size_t>(*group)] = std::isfinite(decibels) ? decibels : -100.0f;
    return true;
}

std::optional<float> Mixer::GetFloat(std::string_view parameter) const {
    const std::optional<MixerGroup> group = GroupOf(parameter);
    if (!group) {
        return std::nullopt;
    }
    return decibels_[static_cast<std::size_t>(*group)];
}

// Decibels add where linear gains would multiply: Master -6, Music -4 and MusicHeat -10 make -20,
// a gain of 0.1.
float Mixer::EffectiveGain(MixerGroup group) const {
    const auto db = [this](MixerGroup g) { return decibels_[static_cast<std::size_t>(g)]; };
    float total = db(MixerGroup::Master);
    switch (group) {
    case MixerGroup::Master:
        break;
    case MixerGroup::Music:
        total += db(MixerGroup::Music);
        break;
    case MixerGroup::Sfx:
        total += db(MixerGroup::Sfx);
        break;
    case MixerGroup::MusicHeat:
    case MixerGroup::MusicSpeed:
        total += db(MixerGroup::Music) + db(group);
        break;
    }
    return ToLinear(total);
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) {
        return;
    }
    scratch_.assign(static_cast<std::size_t>(frames), 0.0f);
    std::array<float, 5> gains{};
    for (std::size_t g = 0; g < gains.size(); ++g) {
        // Gains are fixed for the whole call, so a volume change is heard from the next Render on.
        gains[g] = EffectiveGain(static_cast<MixerGroup>(g));
    }
    for (const auto& source : sources_) {
        source->Render(scratch_.data(), frames, gains[static_cast<std::size_t>(source->group_)]);
    }
    for (int i = 0; i < frames; ++i) {
        // A soft limit keeps a burst of effects from wrapping around at full scale.
        const float sample = std::tanh(scratch_[static_cast<std::size_t>(i)]);
        out[2 * i] = sample;
        out[2 * i + 1] = sample;
    }
}

} // namespace Platform::Audio
