#include "Game/GameController.h"

#include "Game/DefaultGameController.h"

namespace Game {

namespace {
DefaultGameController defaultController;
} // namespace

GameController* GameController::Instance = &defaultController;

} // namespace Game
