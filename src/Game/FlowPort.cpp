#include "Game/FlowPort.h"

namespace Game {

FlowPort* FlowPort::Instance = nullptr;

} // namespace Game
