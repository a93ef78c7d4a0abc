#pragma once

#include "Platform/Math/Vec2.h"

namespace Platform::Ui {

class RectTransform;

// Runs layout over a subtree at once: size fitters take their preferred size, layout groups place their children,
// top down. Also answers what a rectangle asks of a layout group.
class LayoutRebuilder {
public:
    LayoutRebuilder() = delete;

    static void ForceRebuildLayoutImmediate(RectTransform& root);

    // A layout element's preferred values where set, else a group's or a label's preferred size, else its size.
    static Vec2 PreferredSize(const RectTransform& rect);
    static Vec2 MinSize(const RectTransform& rect);
    // The share of spare room it takes along an axis (0 = x); 0 unless a layout element sets it.
    static float Flexible(const RectTransform& rect, int axis);
};

} // namespace Platform::Ui
