/*
 * Counts nested pauses: each Pause needs its own Unpause, and a surplus Unpause leaves the depth
 * at zero.
 */
#include "Game/DefaultGameController.h"

#include "Platform/Log/Log.h"

namespace Game {

void DefaultGameController::Pause() {
    ++_pauseDepth;
    Platform::Log::Info("Game paused (no game flow yet)");
}

void DefaultGameController::Unpause() {
    if (_pauseDepth > 0) {
        --_pauseDepth;
    }
    Platform::Log::Info("Game unpaused (no game flow yet)");
}

} // namespace Game
