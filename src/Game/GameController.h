#pragma once

namespace Game {

// The game flow's pause control as the run rules call it. The game-flow issue provides the real
// controller; until then DefaultGameController stands in.
class GameController {
public:
    virtual ~GameController() = default;

    // The running controller; DefaultGameController until the game flow exists, null in bare tests.
    static GameController* Instance;

    // Game pause: ads, ascension, live-event transitions, cloud restores.
    virtual void Pause() = 0;
    virtual void Unpause() = 0;
};

} // namespace Game
