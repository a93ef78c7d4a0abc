#include "Game/UpgradeController.h"

namespace Game {

UpgradeController* UpgradeController::Instance = nullptr;

const UpgradeController& UpgradeController::Current() {
    static const UpgradeController neutral;
    return Instance != nullptr ? *Instance : neutral;
}

} // namespace Game
