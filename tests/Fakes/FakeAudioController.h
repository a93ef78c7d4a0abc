#pragma once

#include "Game/Audio/AudioController.h"

#include <vector>

namespace Fakes {

// Records the interface sounds in the order they were asked for.
class FakeAudioController final : public Game::Audio::AudioController {
public:
    std::vector<Game::Audio::UIAudioClipType> Played;
    void PlayUiSfx(Game::Audio::UIAudioClipType clipType) override { Played.push_back(clipType); }
};

} // namespace Fakes
