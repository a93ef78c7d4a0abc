#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Ui/ChildAlignment.h"
#include "Platform/Ui/UiComponent.h"

#include <vector>

namespace Platform::Ui {

class RectTransform;

// Places the active children of its object (sibling order, destroyed and ignored ones left out): the subclasses
// decide how. Children are anchored at the group's top-left corner and given their size and position.
class LayoutGroup : public UiComponent {
public:
    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    Padding padding;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;

    // The size its children ask for, padding included.
    virtual Vec2 PreferredSize() const = 0;
    // Sizes and places the children inside its current rectangle.
    virtual void Arrange() = 0;

    // The children it lays out.
    std::vector<RectTransform*> LayoutChildren() const;

protected:
    // 0, 0.5 or 1 across (left to right) and down (top to bottom).
    float AlignX() const;
    float AlignY() const;
    // Places a child's top-left corner at (x, y) below the group's top-left corner, with the given size.
    void Place(RectTransform& child, float x, float y, float width, float height) const;
    void CopyLayoutSettings(LayoutGroup& clone) const;
};

} // namespace Platform::Ui
