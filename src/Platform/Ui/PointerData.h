#pragma once

#include "Platform/Math/Vec2.h"

namespace Platform::Ui {

// What a widget learns of one pointer (mouse or finger): its id, where it is and was pressed (world space), the
// movement since the last event, and whether the press ended without a release (app paused, widget disabled).
struct PointerData {
    int pointerId = 0;
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    bool cancelled = false;
};

} // namespace Platform::Ui
