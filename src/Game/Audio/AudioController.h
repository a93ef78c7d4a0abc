#pragma once

#include "Game/Audio/UIAudioClipType.h"

namespace Game::Audio {

// The sound player as the interface uses it: one call per interface sound. The audio issue provides the real
// controller; Instance is null until then, and callers then play nothing.
class AudioController {
public:
    virtual ~AudioController() = default;

    static inline AudioController* Instance = nullptr;

    virtual void PlayUiSfx(UIAudioClipType clipType) = 0;
};

} // namespace Game::Audio
