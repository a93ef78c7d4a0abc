/*
 * Runs the game's music and effects through one mixer. Awake creates the sources, Start picks the
 * clips, opens the output and subscribes to destroyed obstacles, Update sets the levels and pumps
 * the sound out, and OnDestroy undoes the subscription and closes the output. Three music layers
 * play together: one follows level progress and one is faded up while the game is sped up. Short
 * effects take turns on a ring of sources. For an ad the music position is saved, and the layers
 * later restart from it under a fade.
 */
#include "Game/Audio/AudioControllerImpl.h"

#include "EventBus.h"
#include "Game/Audio/AudioSettings.h"
#include "Game/BoostController.h"
#include "Game/FieldController.h"
#include "Game/Obstacle.h"
#include "Game/PlayerProgressController.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Tween/Tweens.h"

#include <cmath>
#include <string>

namespace Game::Audio {

void AudioControllerImpl::UseTheme(AudioTheme theme) {
    // Meant for the time before Start, where the flag keeps a loaded theme from replacing this
    // one. A later call affects only clips drawn from then on.
    _audioTheme = std::move(theme);
    _themeChosen = true;
}

void AudioControllerImpl::Awake() {
    _audioSourceMusic = &_audioMixer.AddSource(Platform::Audio::MixerGroup::Music);
    _audioSourceHeat = &_audioMixer.AddSource(Platform::Audio::MixerGroup::MusicHeat);
    _audioSourceSpeed = &_audioMixer.AddSource(Platform::Audio::MixerGroup::MusicSpeed);
    for (int i = 0; i < SfxSourceCount; ++i) {
        _audioSourceSfx.push_back(&_audioMixer.AddSource(Platform::Audio::MixerGroup::Sfx));
    }
    // Kept outside the ring, so one-shots do not land on it and StopSpecialEffect leaves them
    // alone.
    _specialEffectAudioSource = &_audioMixer.AddSource(Platform::Audio::MixerGroup::Sfx);
    _random = Platform::SeededRandom(static_cast<uint32_t>(Platform::Time::DeviceUnixSeconds()));
    AudioSettingsController::Instance().ApplyVolumes(_audioMixer);
}

void AudioControllerImpl::Start() {
    if (!_themeChosen) {
        if (std::optional<AudioTheme> theme = AudioTheme::Load()) {
            _audioTheme = std::move(*theme);
        }
    }
    if (_openOutput) {
        _output.Open(_audioMixer.SampleRate());
    }
    AudioSettingsController::Instance().ApplyVolumes(_audioMixer);
    StartMusic();
    EventBus::OnObstacleDestroyed.Add(this, &AudioControllerImpl::OnObstacleDestroyed);
    _subscribed = true;
    // This layer plays along from the start at its resting level, until Update first finds the
    // game sped up.
    _audioMixer.SetFloat("VolumeMusicSpeed", SpeedLayerRestingDecibels);
}

void AudioControllerImpl::OnDestroy() {
    if (_subscribed) {
        EventBus::OnObstacleDestroyed.Remove(this, &AudioControllerImpl::OnObstacleDestroyed);
        _subscribed = false;
    }
    // The fade's closures refer to _audioMixer, so it must not run on past this object.
    _speedUpTween.Kill();
    _output.Close();
    // Another controller may have taken the slot meanwhile; its pointer is left alone.
    if (AudioController::Instance == this) {
        AudioController::Instance = nullptr;
    }
}

Platform::Audio::ClipRef AudioControllerImpl::RandomClip(const AudioTheme::Clips& clips) {
    // A theme without clips of a kind yields null, and NextInt is not asked to choose among zero.
    if (clips.empty()) {
        return nullptr;
    }
    return clips[static_cast<std::size_t>(_random.NextInt(static_cast<int32_t>(clips.size())))];
}

void AudioControllerImpl::StartMusic() {
    const auto start = [this](Platform::Audio::AudioSource* source, const AudioTheme::Clips& clips) {
        source->SetClip(RandomClip(clips));
        source->SetLoop(true);
        // All three layers begin at the same position, which keeps them in step. The clips are
        // drawn anew on each call.
        source->SetTime(_currentPlaybackPosition);
        source->Play();
    };
    start(_audioSourceMusic, _audioTheme.MusicClips);
    start(_audioSourceHeat, _audioTheme.MusicHeatClips);
    start(_audioSourceSpeed, _audioTheme.MusicSpeedClips);
}

bool AudioControllerImpl::IsSpedUp() const {
    const bool held = FieldController::Instance != nullptr && FieldController::Instance->IsBashing();
    return held || BoostController::Current().AutoSpeedup;
}

Platform::Tween AudioControllerImpl::FadeParameter(const char* parameter, float decibels, float seconds,
                                                   Platform::Ease ease) {
    Platform::Audio::Mixer& mixer = _audioMixer;
    const std::string name = parameter;
    // The current level is read from the mixer, not passed in, so a fade can take over from an
    // interrupted one. The name is copied into a string because the closures outlive this call.
    return Platform::Tweens::To<float>([&mixer, name] { return mixer.GetFloat(name).value_or(0.0f); },
                                       [&mixer, name](float value) { mixer.SetFloat(name, value); }, decibels, seconds)
        .SetEase(ease)
        .SetTarget(weak_from_this());
}

void AudioControllerImpl::Update() {
    const float deltaTime = Platform::Time::DeltaTime();
    // Each frame takes off a share of the heat, so it falls fast when high and slowly near zero.
    // In a long frame the share can pass 1: heat 2 and share 1.5 give 2 - 3 = -1, which is held at
    // 0.
    _currentHeat = std::max(0.0f, _currentHeat - deltaTime * HeatDecayPerSecond * _currentHeat);
    const double indicator = PlayerProgressController::Instance().CalculateProgressIndicator();
    // Follows level progress, not _currentHeat. The curve rises early: indicator 0 gives 0, 0.5
    // about 0.45 and 1 gives 0.55. The indicator must not be negative, as pow would return NaN.
    _audioMixer.SetFloat("VolumeMusicHeat",
                         AudioSettingsController::ToVolume(static_cast<float>(0.55 * std::pow(indicator, 0.3))));
    const bool spedUp = IsSpedUp();
    // Acts only on a change; otherwise a new fade would start every frame. The old fade is killed
    // first so that two do not write the same parameter.
    if (spedUp && !wasBashing) {
        _speedUpTween.Kill();
        _speedUpTween =
            FadeParameter("VolumeMusicSpeed", SpeedLayerRaisedDecibels, SpeedFadeUpSeconds, Platform::Ease::OutQuad);
    } else if (!spedUp && wasBashing) {
        _speedUpTween.Kill();
        _speedUpTween =
            FadeParameter("VolumeMusicSpeed", SpeedLayerRestingDecibels, SpeedFadeDownSeconds, Platform::Ease::InQuad);
    }
    wasBashing = spedUp;
    _output.Pump(_audioMixer, deltaTime);
    if (_capture != nullptr) {
        const std::vector<float>& rendered = _output.LastRendered();
        _capture->insert(_capture->end(), rendered.begin(), rendered.end());
    }
}

void AudioControllerImpl::OnObstacleDestroyed(Obstacle& obstacle) {
    PlayDestroySound(obstacle.IsGift());
}

float AudioControllerImpl::PlayDestroySound(bool gift) {
    float volume = gift ? 1.0f : 0.65f + 0.2f * static_cast<float>(_random.NextDouble());
    // Crowded hits get quieter: heat 4 gives a factor of about 0.72, heat 16 about 0.51. Below 1
    // the power would exceed 1 and make the sound louder, hence the test. The reduced volume is
    // what is added to the heat, so it builds up more slowly.
    if (_currentHeat > 1.0f) {
        volume *= std::pow(_currentHeat, -0.24f);
    }
    _currentHeat += volume;
    PlayOnSfxChannel(RandomClip(gift ? _audioTheme.SpecialDestroyClips : _audioTheme.DestroyClips), volume, 0.002f);
    return volume;
}

void AudioControllerImpl::PlayOnSfxChannel(const Platform::Audio::ClipRef& clip, float volume, float randomRange) {
    // There are no sources before Awake; the test also keeps the modulo below from dividing by
    // zero.
    if (_audioSourceSfx.empty()) {
        return;
    }
    Platform::Audio::AudioSource& source = *_audioSourceSfx[static_cast<std::size_t>(_currentAudioSourceSfxIndex)];
    // Stretches [0, 1) to [-1, 1): with randomRange 0.015 the pitch lies between 0.985 and 1.015.
    const float spread = static_cast<float>(_random.NextDouble()) * 2.0f - 1.0f;
    source.SetPitch(1.0f + spread * randomRange);
    source.PlayOneShot(clip, volume);
    _currentAudioSourceSfxIndex = (_currentAudioSourceSfxIndex + 1) % static_cast<int>(_audioSourceSfx.size());
}

void AudioControllerImpl::PlayUiSfx(UIAudioClipType clipType) {
    switch (clipType) {
    case UIAudioClipType::None:
        return;
    case UIAudioClipType::Click:
        PlayOnSfxChannel(RandomClip(_audioTheme.ClickClips), 1.0f, 0.015f);
        return;
    case UIAudioClipType::Deny:
        PlayOnSfxChannel(_audioTheme.DenyClip, 1.0f, 0.015f);
        return;
    case UIAudioClipType::Open:
        PlayOnSfxChannel(_audioTheme.OpenClip, 1.0f, 0.015f);
        return;
    case UIAudioClipType::Close:
        PlayOnSfxChannel(_audioTheme.CloseClip, 1.0f, 0.015f);
        return;
    case UIAudioClipType::OpenOverlay:
        PlayOnSfxChannel(RandomClip(_audioTheme.OpenOverlayClips), 1.0f, 0.0f);
        return;
    case UIAudioClipType::Collect:
        PlayOnSfxChannel(_audioTheme.CollectClip, 0.75f + 0.1f * static_cast<float>(_random.NextDouble()), 0.015f);
        return;
    case UIAudioClipType::CollectBig:
        PlayOnSfxChannel(_audioTheme.CollectBigClip, 1.0f, 0.015f);
        return;
    }
    Platform::Log::Warning("unknown uiAudioClipType=" + std::to_string(static_cast<int>(clipType)));
}

void AudioControllerImpl::PlayGameSfx(GameAudioClipType clipType) {
    // Stays null only for a value without a case, which leads to the warning; None returns
    // silently.
    const AudioTheme::Clips* clips = nullptr;
    switch (clipType) {
    case GameAudioClipType::None:
        return;
    case GameAudioClipType::Spawn:
        clips = &_audioTheme.SpawnClips;
        break;
    case GameAudioClipType::MergeStart:
        clips = &_audioTheme.MergeStartClips;
        break;
    case GameAudioClipType::MergeFinished:
        clips = &_audioTheme.MergeFinishedClips;
        break;
    case GameAudioClipType::LevelChange:
        clips = &_audioTheme.LevelChangeClips;
        break;
    }
    if (clips == nullptr) {
        Platform::Log::Warning("unknown gameAudioClipType=" + std::to_string(static_cast<int>(clipType)));
        return;
    }
    PlayOnSfxChannel(RandomClip(*clips), 1.0f, 0.005f);
}

std::optional<RewardAudioSet> AudioControllerImpl::GetRandomRewardAudioSet() {
    if (_audioTheme.RewardAudioSets.empty()) {
        return std::nullopt;
    }
    const auto index = _random.NextInt(static_cast<int32_t>(_audioTheme.RewardAudioSets.size()));
    return _audioTheme.RewardAudioSets[static_cast<std::size_t>(index)];
}

void AudioControllerImpl::PlaySpecialEffect(const Platform::Audio::ClipRef& clip) {
    _specialEffectAudioSource->SetClip(clip);
    _specialEffectAudioSource->SetLoop(false);
    _specialEffectAudioSource->Play();
}

void AudioControllerImpl::StopSpecialEffect() {
    _specialEffectAudioSource->Stop();
}

void AudioControllerImpl::ApplyVolumes() {
    AudioSettingsController::Instance().ApplyVolumes(_audioMixer);
}

void AudioControllerImpl::SuspendForAd() {
    // Taken before Stop, and from the base layer alone, since StartMusic gives all three one
    // position.
    _currentPlaybackPosition = _audioSourceMusic->Time();
    // Off and stopped, as a switched-off source is: nothing plays until the restart after the ad.
    for (Platform::Audio::AudioSource* layer : {_audioSourceMusic, _audioSourceHeat, _audioSourceSpeed}) {
        layer->SetEnabled(false);
        layer->Stop();
    }
}

void AudioControllerImpl::ResumeFromAd() {
    _audioSourceMusic->SetEnabled(true);
    _audioSourceHeat->SetEnabled(true);
    _audioSourceSpeed->SetEnabled(true);
    // Up from silence, never from full volume: the player's levels hold from the first sample after the ad.
    _audioMixer.SetFloat("VolumeMusic", -100.0f);
    _audioMixer.SetFloat("VolumeSfx", -100.0f);
    StartRoutine(DelayedRestartMusicAfterAd());
    Platform::Log::Info("ResumeFromAd finished.");
}

Platform::Routine AudioControllerImpl::DelayedRestartMusicAfterAd() {
    co_await Platform::WaitSeconds(ResumeDelaySeconds);
    // Read after the wait, so a volume changed in the meantime is the one faded to.
    const AudioSettings& settings = AudioSettingsController::Instance().Settings();
    FadeParameter("VolumeMusic", AudioSettingsController::ToVolume(settings.MusicVolume), ResumeFadeSeconds,
                  Platform::Ease::OutQuad);
    FadeParameter("VolumeSfx", AudioSettingsController::ToVolume(settings.SfxVolume), ResumeFadeSeconds,
                  Platform::Ease::OutQuad);
    // Starts from the position SuspendForAd saved.
    StartMusic();
}

} // namespace Game::Audio
