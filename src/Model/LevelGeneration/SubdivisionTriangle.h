#pragma once

#include "Platform/Math/Vec2.h"

#include <array>

namespace Model::LevelGeneration {

// One triangle of the TriangularSubdivisions layout: its three corners, in the order the cuts made them (either
// winding).
using SubdivisionTriangle = std::array<Platform::Vec2, 3>;

} // namespace Model::LevelGeneration
