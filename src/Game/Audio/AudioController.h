#pragma once

#include "Game/Audio/GameAudioClipType.h"
#include "Game/Audio/RewardAudioSet.h"
#include "Game/Audio/UIAudioClipType.h"
#include "Platform/Audio/AudioClip.h"

#include <optional>

namespace Game::Audio {

// The sound player as the field, the interface and the ad service use it. AudioControllerImpl is the game's; Instance
// is null in tests that build no sound, and callers then play nothing.
class AudioController {
public:
    virtual ~AudioController() = default;

    static inline AudioController* Instance = nullptr;

    virtual void PlayUiSfx(UIAudioClipType clipType) = 0;
    virtual void PlayGameSfx(GameAudioClipType /*clipType*/) {}
    // Plays the clip once on the next effects source, pitch 1 plus a uniform value in [-randomRange, randomRange).
    virtual void PlayOnSfxChannel(const Platform::Audio::ClipRef& /*clip*/, float /*volume*/, float /*randomRange*/) {}
    // A random set of the audio theme; none when the theme has none.
    virtual std::optional<RewardAudioSet> GetRandomRewardAudioSet() { return std::nullopt; }
    // The source for long effects: plays the clip once, replacing what it played; Stop ends it.
    virtual void PlaySpecialEffect(const Platform::Audio::ClipRef& /*clip*/) {}
    virtual void StopSpecialEffect() {}
    // An ad shows: the music stops where it is. After it, the music comes back from there.
    // Puts the player's stored volumes on the mixer (the options' sliders, after each change).
    virtual void ApplyVolumes() {}
    virtual void SuspendForAd() {}
    virtual void ResumeFromAd() {}
};

} // namespace Game::Audio
