/*
 * Scrolls a content rectangle inside a viewport, by dragging, by gliding on and by a normalized
 * position. All three move the content's anchored position, clamp it and then report the new
 * position. A drag leaves its last speed in velocity_, which Advance uses up frame by frame once
 * dragging_ is off, and clamping stops it on an axis that had to be corrected. Measurements are
 * made in the viewport's space, where y grows upwards and the top edge is YMax.
 */
#include "Platform/Ui/ScrollRect.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Ui/CloneMap.h"
#include "Platform/Ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform::Ui {

RectTransform* ScrollRect::View() const {
    if (RectTransform* view = viewport.Get()) {
        return view;
    }
    return GetGameObject().GetComponent<RectTransform>();
}

UiRect ScrollRect::ContentBounds() const {
    const RectTransform* view = View();
    const RectTransform* rect = content.Get();
    if (view == nullptr || rect == nullptr) {
        return {};
    }
    // The corners go through world space and are boxed again, so the content's own scale and
    // rotation count.
    const Affine2D toView = view->LocalToWorld().Inverse();
    const auto corners = rect->WorldCorners();
    Vec2 low = toView.Apply(corners[0]);
    Vec2 high = low;
    for (const Vec2& corner : corners) {
        const Vec2 p = toView.Apply(corner);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Vec2 ScrollRect::ClampOffset() const {
    const RectTransform* view = View();
    if (view == nullptr || content.Get() == nullptr) {
        return {};
    }
    const UiRect v = view->Rect();
    const UiRect c = ContentBounds();
    Vec2 offset;
    if (horizontal) {
        // For a viewport from 0 to 100, a content from 20 to 320 has a gap on the left and moves
        // by -20; one from -250 to 50 has a gap on the right and moves by 50. A content that fits
        // is set to the left edge. An axis that does not scroll keeps offset 0.
        if (c.width <= v.width || c.x > v.x) {
            offset.x = v.x - c.x;
        } else if (c.XMax() < v.XMax()) {
            offset.x = v.XMax() - c.XMax();
        }
    }
    if (vertical) {
        // The same with the top edge in the place of the left one, so a short content hangs from
        // the top.
        if (c.height <= v.height || c.YMax() < v.YMax()) {
            offset.y = v.YMax() - c.YMax();
        } else if (c.y > v.y) {
            offset.y = v.y - c.y;
        }
    }
    return offset;
}

void ScrollRect::MoveContent(Vec2 delta) {
    // The content is a child of the viewport, so a move in the viewport's space is a move of its anchored position.
    if (RectTransform* rect = content.Get()) {
        rect->anchoredPosition = rect->anchoredPosition + delta;
    }
}

void ScrollRect::Clamp() {
    if (movement != Movement::Clamped) {
        return;
    }
    const Vec2 offset = ClampOffset();
    // A correction means the content has reached an edge, so the glide ends on that axis; the
    // other axis keeps its speed.
    if (offset.x != 0.0f) {
        velocity_.x = 0.0f;
    }
    if (offset.y != 0.0f) {
        velocity_.y = 0.0f;
    }
    MoveContent(offset);
}

Vec2 ScrollRect::NormalizedPosition() const {
    const RectTransform* view = View();
    if (view == nullptr || content.Get() == nullptr) {
        return {};
    }
    const UiRect v = view->Rect();
    const UiRect c = ContentBounds();
    // The part hidden on the left over the whole hidden width: a content 300 wide at -50 in a
    // viewport from 0 to 100 gives 50 / 200 = 0.25.
    return {c.width > v.width ? (v.x - c.x) / (c.width - v.width) : 0.0f,
            c.height > v.height ? (v.y - c.y) / (c.height - v.height) : 0.0f};
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    const RectTransform* view = View();
    if (view == nullptr || content.Get() == nullptr) {
        return;
    }
    const Vec2 before = NormalizedPosition();
    const UiRect v = view->Rect();
    const UiRect c = ContentBounds();
    Vec2 delta;
    if (c.width > v.width) {
        // The formula of NormalizedPosition solved for the content's edge: 0.25 with 200 hidden
        // puts the left edge at -50.
        delta.x = (v.x - position.x * (c.width - v.width)) - c.x;
    }
    if (c.height > v.height) {
        delta.y = (v.y - position.y * (c.height - v.height)) - c.y;
    }
    MoveContent(delta);
    Clamp();
    // Compared after clamping, so a request that changes nothing stays silent and a listener that
    // sets the same position again does not start a loop.
    if (!(NormalizedPosition() == before)) {
        onValueChanged.Invoke(NormalizedPosition());
    }
}

void ScrollRect::OnBeginDrag(const PointerData& /*data*/) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    dragging_ = true;
    velocity_ = {};
}

void ScrollRect::OnDrag(const PointerData& data) {
    const RectTransform* view = View();
    if (!dragging_ || view == nullptr || !IsActiveAndEnabled()) {
        return;
    }
    // Taking the difference of two converted points cancels the viewport's position and leaves its
    // scale and rotation: under a scale of 2, a world step of 10 moves the content by 5.
    Vec2 delta = view->WorldToLocal(data.position) - view->WorldToLocal(data.position - data.delta);
    if (!horizontal) {
        delta.x = 0.0f;
    }
    if (!vertical) {
        delta.y = 0.0f;
    }
    MoveContent(delta);
    const float dt = Time::DeltaTime();
    // Only the latest step counts: 5 units in 0.02 seconds give 250 per second. Set before Clamp,
    // so that a drag against an edge leaves no speed there.
    velocity_ = dt > 0.0f ? delta * (1.0f / dt) : Vec2{};
    Clamp();
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnEndDrag(const PointerData& /*data*/) {
    dragging_ = false;
    // With inertia the last speed stays, and Advance takes over from the next update.
    if (!inertia) {
        velocity_ = {};
    }
}

void ScrollRect::Advance(float dt) {
    if (dragging_ || dt <= 0.0f || (velocity_.x == 0.0f && velocity_.y == 0.0f)) {
        return;
    }
    MoveContent(velocity_ * dt);
    // The power makes the slowing independent of the frame rate: with a rate of 0.135, a speed of
    // 1000 is 135 after one second, however many frames that took. Below 1 unit per second it is
    // set to zero, which also ends the change events.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    if (std::hypot(velocity_.x, velocity_.y) < 1.0f) {
        velocity_ = {};
    }
    Clamp();
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::Update() {
    Advance(Time::DeltaTime());
}

// The references still name the source's content and viewport until RemapReferences exchanges
// them. A drag or glide under way is not carried over.
Component& ScrollRect::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<ScrollRect>();
    clone.content = content;
    clone.viewport = viewport;
    clone.horizontal = horizontal;
    clone.vertical = vertical;
    clone.movement = movement;
    clone.inertia = inertia;
    clone.decelerationRate = decelerationRate;
    return clone;
}

void ScrollRect::RemapReferences(const CloneMap& map) {
    content = map.Remap(content);
    viewport = map.Remap(viewport);
}

} // namespace Platform::Ui
