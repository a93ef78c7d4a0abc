/*
 * Decides from tutorial progress and the running game state whether a reward of this type may turn
 * up at random.
 */
#include "Game/RewardModel.h"

#include "Game/GameState.h"
#include "Game/Tutorial/FTUEStep.h"

namespace Game {

bool RewardModel::IsEligibleAsRandomOffer() const {
    switch (RewardType) {
    case Game::RewardType::PlayerActionsBonus:
        return FTUESteps::HasDoneStep(FTUEStep::ReceiveBonusPlayerActions);
    case Game::RewardType::SkillFragment:
    case Game::RewardType::RandomSkillFragment: {
        const GameState* state = GameState::Instance.get();
        // Without a running game state, skill fragments are held back.
        return state != nullptr && state->HasUnlockedSkills;
    }
    default:
        return true;
    }
}

} // namespace Game
