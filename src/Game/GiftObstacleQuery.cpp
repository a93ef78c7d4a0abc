/*
 * Defines the shared pointer, which starts null until a field is assigned.
 */
#include "Game/GiftObstacleQuery.h"

namespace Game {

GiftObstacleQuery* GiftObstacleQuery::Instance = nullptr;

} // namespace Game
