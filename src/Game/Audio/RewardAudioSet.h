#pragma once

#include "Platform/Audio/AudioClip.h"

namespace Game::Audio {

// The three sounds of one reward ceremony: its opening, the hold on the locked present, the present opening.
struct RewardAudioSet {
    Platform::Audio::ClipRef OpenCeremonyClip;
    Platform::Audio::ClipRef HoldToOpenClip;
    Platform::Audio::ClipRef IsOpenClip;
};

} // namespace Game::Audio
