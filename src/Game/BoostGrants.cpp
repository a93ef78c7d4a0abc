/*
 * Defines the shared pointer, which stays null until something sets it.
 */
#include "Game/BoostGrants.h"

namespace Game {

BoostGrants* BoostGrants::Instance = nullptr;

} // namespace Game
