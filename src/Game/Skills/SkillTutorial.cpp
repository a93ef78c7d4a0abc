/*
 * Reads and sets the first-pick bit in the running game's step mask, leaving the other bits alone.
 */
#include "Game/Skills/SkillTutorial.h"

#include "Game/GameState.h"

namespace Game::Skills {

bool SkillTutorial::HasDoneFirstSkillPick() {
    const GameState* state = GameState::Instance.get();
    return state == nullptr || (state->FTUESteps & FirstSkillPickStep) != 0;
}

void SkillTutorial::SetFirstSkillPickDone() {
    GameState* state = GameState::Instance.get();
    // An event's game is left unchanged.
    if (state != nullptr && !state->IsEvent()) {
        state->FTUESteps |= FirstSkillPickStep;
    }
}

} // namespace Game::Skills
