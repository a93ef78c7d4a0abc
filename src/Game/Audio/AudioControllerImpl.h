#pragma once

#include "Game/Audio/AudioController.h"
#include "Game/Audio/AudioTheme.h"
#include "Platform/Audio/AudioOutput.h"
#include "Platform/Audio/Mixer.h"
#include "Platform/Random/SeededRandom.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Tween/Tween.h"

#include <vector>

namespace Game {
class Obstacle;
}

namespace Game::Audio {

// The game's sound: three looping music layers in step (the base, a heat layer that follows the player's progress
// and a speed layer that swells while the field is sped up), a destruction sound for every obstacle, damped while
// many come at once, the field's and the interface's short sounds, and the ad pause of the music. It owns the
// mixer and its sources and feeds the audio device once a frame with the time that passed.
class AudioControllerImpl final : public Platform::Component, public AudioController {
public:
    static constexpr int SfxSourceCount = 12;
    // The speed layer's volume at rest (linear 0.3) and while sped up (linear 0.9), in dB.
    static constexpr float SpeedLayerRestingDecibels = -10.457574f;
    static constexpr float SpeedLayerRaisedDecibels = -0.91515005f;
    static constexpr float SpeedFadeUpSeconds = 1.5f;
    static constexpr float SpeedFadeDownSeconds = 6.0f;
    static constexpr float HeatDecayPerSecond = 0.3f;
    static constexpr float ResumeDelaySeconds = 0.3f;
    static constexpr float ResumeFadeSeconds = 1.0f;

    // Chosen before the component's first frame: a theme other than the authored one (tests), and whether to open
    // the audio device (off: the mixer runs and can be captured, nothing is played).
    void UseTheme(AudioTheme theme);
    void UseOutput(bool open) { _openOutput = open; }
    // Every rendered frame of the mixer is appended here (interleaved stereo) while set.
    void CaptureInto(std::vector<float>* samples) { _capture = samples; }

    Platform::Audio::Mixer& AudioMixer() { return _audioMixer; }
    float CurrentHeat() const { return _currentHeat; }
    bool IsOutputOpen() const { return _output.IsOpen(); }
    const AudioTheme& Theme() const { return _audioTheme; }
    // Seconds into the music loop (the base layer, which the other two follow).
    double MusicPosition() const { return _audioSourceMusic != nullptr ? _audioSourceMusic->Time() : 0.0; }

    void PlayUiSfx(UIAudioClipType clipType) override;
    void PlayGameSfx(GameAudioClipType clipType) override;
    void PlayOnSfxChannel(const Platform::Audio::ClipRef& clip, float volume, float randomRange) override;
    std::optional<RewardAudioSet> GetRandomRewardAudioSet() override;
    void PlaySpecialEffect(const Platform::Audio::ClipRef& clip) override;
    void StopSpecialEffect() override;
    void ApplyVolumes() override;
    void SuspendForAd() override;
    void ResumeFromAd() override;
    // The ad service's reset of the audio output with its current configuration.
    void ResetOutput() { _output.Reset(); }

    // Public for the hub.
    void OnObstacleDestroyed(Obstacle& obstacle);
    // The destruction sound of one obstacle, damped by the heat of those before; the volume it played at.
    float PlayDestroySound(bool isGift);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartMusic();
    Platform::Audio::ClipRef RandomClip(const AudioTheme::Clips& clips);
    bool IsSpedUp() const;
    // A tween of the mixer parameter to decibels.
    Platform::Tween FadeParameter(const char* parameter, float decibels, float seconds, Platform::Ease ease);
    Platform::Routine DelayedRestartMusicAfterAd();

    Platform::Audio::Mixer _audioMixer;
    Platform::Audio::AudioSource* _audioSourceMusic = nullptr;
    Platform::Audio::AudioSource* _audioSourceHeat = nullptr;
    Platform::Audio::AudioSource* _audioSourceSpeed = nullptr;
    std::vector<Platform::Audio::AudioSource*> _audioSourceSfx;
    Platform::Audio::AudioSource* _specialEffectAudioSource = nullptr;
    AudioTheme _audioTheme;
    bool _themeChosen = false;
    bool _openOutput = true;
    Platform::Audio::AudioOutput _output;
    std::vector<float>* _capture = nullptr;

    int _currentAudioSourceSfxIndex = 0;
    float _currentHeat = 0.0f;
    Platform::SeededRandom _random{0x5eedu};
    bool wasBashing = false;
    Platform::Tween _speedUpTween;
    double _currentPlaybackPosition = 0.0;
    bool _subscribed = false;
};

} // namespace Game::Audio
