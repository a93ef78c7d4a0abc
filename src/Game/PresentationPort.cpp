/*
 * Starts the port at null, so rules run without screens.
 */
#include "Game/PresentationPort.h"

namespace Game {

PresentationPort* PresentationPort::Instance = nullptr;

} // namespace Game
