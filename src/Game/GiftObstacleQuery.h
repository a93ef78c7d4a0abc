#pragma once

#include "Game/WorldPoint.h"

#include <optional>

namespace Game {

class Obstacle;

// What the gift rewards need to know of a destroyed obstacle: whether it was a gift, and where. The field answers
// it from its obstacles; while Instance is null (no field) no obstacle counts as a gift.
class GiftObstacleQuery {
public:
    virtual ~GiftObstacleQuery() = default;

    static GiftObstacleQuery* Instance;

    // The site position of a gift obstacle; none for any other obstacle.
    virtual std::optional<WorldPoint> GiftSitePosition(const Obstacle& obstacle) const = 0;
};

} // namespace Game
