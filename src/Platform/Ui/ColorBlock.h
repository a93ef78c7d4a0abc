#pragma once

#include "Platform/Math/ColorF.h"

namespace Platform::Ui {

// The tints a widget gives its target graphic in each state.
struct ColorBlock {
    ColorF normal{1.0f, 1.0f, 1.0f, 1.0f};
    ColorF pressed{0.78f, 0.78f, 0.78f, 1.0f};
    ColorF disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

} // namespace Platform::Ui
