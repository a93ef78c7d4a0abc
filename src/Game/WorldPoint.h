#pragma once

namespace Game {

// A point in field (world) coordinates.
struct WorldPoint {
    float X = 0.0f;
    float Y = 0.0f;

    friend bool operator==(const WorldPoint&, const WorldPoint&) = default;
};

} // namespace Game
