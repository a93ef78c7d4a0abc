#pragma once

#include "Platform/Math/Vec2.h"

#include <vector>

namespace Model::LevelGeneration {

// One generated obstacle of a level: its site point, starting hit points, role and polygon.
struct ObstacleModel {
    // The site point the obstacle grows around.
    Platform::Vec2 Vector;
    // Starting hit points; 0 for blockers.
    double Hitpoints = 0.0;
    // The level's gift obstacle.
    bool IsGift = false;
    // An indestructible obstacle of the ConcentricCircles outer ring.
    bool IsBlocker = false;
    // A draw in [0, 1] that picks the obstacle's colour gradient; 0 for blockers.
    float GradientValue = 0.0f;
    // The obstacle's polygon, vertices in order around it.
    std::vector<Platform::Vec2> Polygons;
};

} // namespace Model::LevelGeneration
