#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/PointerHandler.h"
#include "Platform/Ui/UiComponent.h"
#include "Platform/Ui/UiEvent.h"
#include "Platform/Ui/UiRect.h"

namespace Platform::Ui {

class RectTransform;

// A viewport over a larger content rectangle (a direct child of the viewport) that a drag moves. Clamped, the
// content never leaves a gap inside the viewport: a content smaller than the viewport sticks to its top-left.
// With inertia the content glides on after a release, slowing by decelerationRate per second.
class ScrollRect final : public UiComponent, public PointerHandler {
public:
    enum class Movement { Unrestricted, Clamped };

    Ref<RectTransform> content;
    // Its own rectangle when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    Movement movement = Movement::Clamped;
    bool inertia = false;
    float decelerationRate = 0.135f;
    UiEvent<Vec2> onValueChanged;

    // 0-1 per axis: x 0 shows the content's left edge, y 1 shows its top edge. An axis whose content fits in the
    // viewport reads 0.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    Vec2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    // Moves the content back inside the viewport now.
    void Clamp();

    bool TakesDrag() const override { return true; }
    void OnBeginDrag(const PointerData& data) override;
    void OnDrag(const PointerData& data) override;
    void OnEndDrag(const PointerData& data) override;

    // Lets the content glide; the frame update calls it with the frame's delta.
    void Advance(float dt);

    Component& CloneOnto(GameObject& copy) const override;
    void RemapReferences(const CloneMap& map) override;

protected:
    void Update() override;

private:
    RectTransform* View() const;
    // The content's rectangle in the viewport's space.
    UiRect ContentBounds() const;
    // How far the content must move to sit inside the viewport.
    Vec2 ClampOffset() const;
    void MoveContent(Vec2 delta);

    bool dragging_ = false;
    Vec2 velocity_;
};

} // namespace Platform::Ui
