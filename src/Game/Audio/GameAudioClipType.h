#pragma once

namespace Game::Audio {

// The field's sounds.
enum class GameAudioClipType : int {
    None = 0,
    Spawn = 1,
    MergeStart = 2,
    MergeFinished = 3,
    LevelChange = 4,
};

} // namespace Game::Audio
