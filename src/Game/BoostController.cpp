#include "Game/BoostController.h"

namespace Game {

BoostController* BoostController::Instance = nullptr;

const BoostController& BoostController::Current() {
    static const BoostController neutral;
    return Instance != nullptr ? *Instance : neutral;
}

} // namespace Game
