#include "Game/FieldPort.h"

namespace Game {

FieldPort* FieldPort::Instance = nullptr;

} // namespace Game
