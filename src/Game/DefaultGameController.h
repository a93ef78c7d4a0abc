#pragma once

#include "Game/GameController.h"

namespace Game {

// Stands in for the game flow's controller: counts the pause depth so a forgotten Unpause shows in the log.
class DefaultGameController final : public GameController {
public:
    void Pause() override;
    void Unpause() override;
    bool IsPaused() const { return _pauseDepth > 0; }

private:
    int _pauseDepth = 0;
};

} // namespace Game
