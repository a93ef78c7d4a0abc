#include "Game/SpecialSparkController.h"

namespace Game {

SpecialSparkController* SpecialSparkController::Instance = nullptr;

bool SpecialSparkController::HasSpecialSpark(SpecialSparkType /*type*/) const {
    return false;
}

} // namespace Game
