#pragma once

namespace Platform::Ui {

// Simple stretches the sprite over the rectangle, Sliced keeps the sprite's borders unstretched (9-slice), Filled
// shows a part of it (a progress bar or a radial wipe) by the fill amount.
enum class ImageType { Simple, Sliced, Filled };

// Filled images grow from the left, from the bottom, or clockwise from the top.
enum class FillMethod { Horizontal, Vertical, Radial360 };

} // namespace Platform::Ui
