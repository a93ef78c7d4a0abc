#pragma once

namespace Game::Audio {

// The interface sounds; the values are those the scenes' button configurations store.
enum class UIAudioClipType : int {
    None = 0,
    Click = 1,
    Deny = 2,
    Open = 3,
    Close = 4,
    OpenOverlay = 5,
    Collect = 6,
    CollectBig = 7,
};

} // namespace Game::Audio
