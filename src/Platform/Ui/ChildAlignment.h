#pragma once

namespace Platform::Ui {

// Where a layout group puts its children when they leave room: a corner, an edge's middle or the centre.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

} // namespace Platform::Ui
