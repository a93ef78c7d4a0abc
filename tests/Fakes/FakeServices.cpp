/*
 * Ascend puts the running game on a fresh level 1 with all hit points on site 0, so
 * GameState::Instance must be set; offline calculation yields null.
 */
#include "Fakes/FakeServices.h"

#include "Game/GameState.h"
#include "Game/OfflineGains.h"

namespace Fakes {

void FakeField::Ascend() {
    Calls.push_back("Ascend");
    Game::GameState& state = *Game::GameState::Instance;
    state.CurrentLevel = 1;
    state.CurrentLevelState = Game::LevelState{};
    state.CurrentLevelState.TotalHitpoints = LevelOneHitpoints;
    state.CurrentLevelState.Sites[0] = Game::ObstacleState{LevelOneHitpoints};
}

std::shared_ptr<Game::OfflineGains> FakeOfflineController::Calculate(Game::GameState&, int64_t) {
    return nullptr;
}

} // namespace Fakes
