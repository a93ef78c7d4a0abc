#pragma once

#include "Game/Audio/UIAudioClipType.h"
#include "Platform/Scene/Component.h"

namespace UI {

// The sounds a long-press button on the same object plays: one per repeat while it can be used, one denial when
// it is pressed while it cannot.
class LongPressButtonAudioConfig final : public Platform::Component {
public:
    Game::Audio::UIAudioClipType AudioClipTypeClick = Game::Audio::UIAudioClipType::Click;
    Game::Audio::UIAudioClipType AudioClipTypeDeny = Game::Audio::UIAudioClipType::Deny;
};

} // namespace UI
