#pragma once

namespace Model::LevelGeneration {

// One rectangle of the RectangularSubdivisions layout: lower-left corner and size, in single precision.
struct SubdivisionRect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    float Area() const { return Width * Height; }
};

} // namespace Model::LevelGeneration
