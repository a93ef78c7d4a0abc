#include "Game/OfflineController.h"

namespace Game {

OfflineController* OfflineController::Instance = nullptr;

} // namespace Game
