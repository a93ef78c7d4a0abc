#include "Game/FieldController.h"

namespace Game {

FieldController* FieldController::Instance = nullptr;

} // namespace Game
