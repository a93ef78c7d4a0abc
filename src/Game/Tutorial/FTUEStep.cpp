/*
 * Masks the running game's bits with the step, so None never counts as done during a game.
 */
#include "Game/Tutorial/FTUEStep.h"

#include "Game/GameState.h"

namespace Game {

bool FTUESteps::HasDoneStep(FTUEStep step) {
    const GameState* state = GameState::Instance.get();
    return state == nullptr || (state->FTUESteps & static_cast<int>(step)) != 0;
}

} // namespace Game
