/*
 * Creates the shared, read-only tuning record on its first request.
 */
#include "Game/Balancing.h"

namespace Game {

const Balancing& Balancing::Instance() {
    static const Balancing instance;
    return instance;
}

} // namespace Game
