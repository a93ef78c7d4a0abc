#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Ui/Affine2D.h"
#include "Platform/Ui/UiComponent.h"
#include "Platform/Ui/UiRect.h"

#include <array>

namespace Platform::Ui {

// The rectangle of a UI object inside its parent's rectangle: anchors (fractions of the parent) give a reference
// area, the size delta grows it, the pivot (a fraction of its own rectangle) is the point placed at the anchored
// position and the centre of scale and rotation. UI space has y growing upwards, in canvas units.
class RectTransform final : public UiComponent {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchors' reference point (the anchors' area at the pivot fraction).
    Vec2 anchoredPosition;
    // Size minus the anchors' area: with equal anchors it is the size.
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 localScale{1.0f, 1.0f};
    // Counter-clockwise, about the pivot; any number of turns.
    float localRotation = 0.0f;

    // The rectangle of a UI object: every object made as a rectangle has one from its creation on. An object
    // without one is a fault of the caller and throws.
    static RectTransform& Of(GameObject& object);

    // The parent's rectangle, or none for the top of a UI tree.
    RectTransform* ParentRect() const;

    Vec2 Size() const;
    // Own rectangle in its own space, the pivot at the origin.
    UiRect Rect() const;
    // The pivot's position in the parent's space (whose origin is the parent's pivot).
    Vec2 LocalPosition() const;
    // Moves it so that its pivot lands there; only the anchored position changes.
    void SetLocalPosition(Vec2 position);
    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches it over the whole parent (anchors 0-1, no delta).
    void StretchToParent();

    Affine2D LocalToParent() const;
    Affine2D LocalToWorld() const;
    // Lower-left, upper-left, upper-right, lower-right, in world (canvas) space, scale and rotation included.
    std::array<Vec2, 4> WorldCorners() const;
    // The smallest world rectangle holding its four world corners.
    UiRect WorldBounds() const;
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 position);
    Vec2 WorldToLocal(Vec2 world) const;
    bool ContainsWorldPoint(Vec2 world) const;

    // Moves the object under `parent`; keeping its world position (with scale and rotation folded into its own
    // when the new parent differs) or its local values as they are.
    bool SetParent(GameObject* parent, bool keepWorldPosition);

    Component& CloneOnto(GameObject& copy) const override;
};

} // namespace Platform::Ui
