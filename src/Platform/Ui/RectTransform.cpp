/*
 * Derives sizes, positions and matrices of UI rectangles from anchors, pivot and offsets. Nothing
 * is cached: a query recurses up through the parents, so a change to a parent shows in its
 * children at once and a query costs more the deeper the object lies. The setters work backwards,
 * reading the derived value and shifting the stored offset by the difference. Changing the parent
 * measures in world space first and solves for local values afterwards.
 */
#include "Platform/Ui/RectTransform.h"

#include "Platform/Scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace Platform::Ui {

namespace {

Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

} // namespace

RectTransform& RectTransform::Of(GameObject& object) {
    auto* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr) {
        throw std::logic_error("'" + object.Path() + "' is not a UI object: it has no rectangle");
    }
    return *rect;
}

RectTransform* RectTransform::ParentRect() const {
    GameObject* parent = GetGameObject().Parent();
    return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

// With anchors 0 and 1 in a parent 400 wide, a delta of -20 gives 380. Without a parent rectangle
// the anchors span nothing and the delta alone is the size.
Vec2 RectTransform::Size() const {
    const RectTransform* parent = ParentRect();
    const Vec2 parentSize = parent != nullptr ? parent->Size() : Vec2{};
    return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
}

UiRect RectTransform::Rect() const {
    const Vec2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::LocalPosition() const {
    const RectTransform* parent = ParentRect();
    if (parent == nullptr) {
        return anchoredPosition;
    }
    // In a parent 400 wide with pivot 0.5 the origin is -200. Anchors 0.25 and 0.75 then give low
    // -100 and high 100, an own pivot of 0.5 lands at 0, and an anchored position of 30 moves it
    // to 30.
    const UiRect parentRect = parent->Rect();
    const Vec2 origin{parentRect.x, parentRect.y};
    const Vec2 parentSize{parentRect.width, parentRect.height};
    const Vec2 low{origin.x + anchorMin.x * parentSize.x, origin.y + anchorMin.y * parentSize.y};
    const Vec2 high{origin.x + anchorMax.x * parentSize.x, origin.y + anchorMax.y * parentSize.y};
    return Lerp(low, high, pivot) + anchoredPosition;
}

void RectTransform::SetLocalPosition(Vec2 position) {
    // The anchored position enters LocalPosition as a plain sum, so adding the missing distance
    // lands on the target whatever the anchors and pivot are.
    anchoredPosition = anchoredPosition + (position - LocalPosition());
}

// The delta takes up the difference to the current size. The pivot's position does not depend on
// the own size, so the rectangle grows or shrinks about its pivot. An axis other than 0 means y.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Vec2 current = Size();
    if (axis == 0) {
        sizeDelta.x += size - current.x;
    } else {
        sizeDelta.y += size - current.y;
    }
}

void RectTransform::StretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {0.0f, 0.0f};
    anchoredPosition = {0.0f, 0.0f};
}

Affine2D RectTransform::LocalToParent() const {
    return Affine2D::Compose(LocalPosition(), localRotation, localScale);
}

Affine2D RectTransform::LocalToWorld() const {
    const RectTransform* parent = ParentRect();
    // The own transform applies first and the parent's after it, so the order of the product
    // matters.
    return parent != nullptr ? parent->LocalToWorld() * LocalToParent() : LocalToParent();
}

std::array<Vec2, 4> RectTransform::WorldCorners() const {
    const UiRect rect = Rect();
    const Affine2D world = LocalToWorld();
    return {world.Apply({rect.x, rect.y}), world.Apply({rect.x, rect.YMax()}), world.Apply({rect.XMax(), rect.YMax()}),
            world.Apply({rect.XMax(), rect.y})};
}

UiRect RectTransform::WorldBounds() const {
    const auto corners = WorldCorners();
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Vec2 RectTransform::WorldPosition() const {
    const RectTransform* parent = ParentRect();
    // The own rotation and scale are left out because they turn about the pivot and so cannot move
    // it.
    return parent != nullptr ? parent->LocalToWorld().Apply(LocalPosition()) : LocalPosition();
}

void RectTransform::SetWorldPosition(Vec2 position) {
    const RectTransform* parent = ParentRect();
    SetLocalPosition(parent != nullptr ? parent->LocalToWorld().Inverse().Apply(position) : position);
}

Vec2 RectTransform::WorldToLocal(Vec2 world) const {
    return LocalToWorld().Inverse().Apply(world);
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const {
    // Tested in its own space, so a rotated rectangle is hit by its true shape and not by its
    // bounds.
    return Rect().Contains(WorldToLocal(world));
}

bool RectTransform::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (!keepWorldPosition) {
        return GetGameObject().SetParent(parent);
    }
    // Both values depend on the present parent, so they are taken before it changes.
    const Affine2D world = LocalToWorld();
    const Vec2 position = WorldPosition();
    if (!GetGameObject().SetParent(parent)) {
        return false;
    }
    // Fold the old world rotation and scale, seen from the new parent, into the local ones.
    const RectTransform* newParent = ParentRect();
    const Affine2D local = newParent != nullptr ? newParent->LocalToWorld().Inverse() * world : world;
    // (a, b) is where the x axis goes and (c, d) where the y axis goes, so their lengths are the
    // scales. Lengths lose the sign; a negative determinant means a mirroring, which is put on y.
    // A scale of (-1, 1) thus comes back as (1, -1) with a rotation of 180 degrees.
    localScale = {std::hypot(local.a, local.b), std::hypot(local.c, local.d)};
    if (local.a * local.d - local.b * local.c < 0.0f) {
        localScale.y = -localScale.y;
    }
    // The angle lies within half a turn either way, while the stored rotation may hold many turns.
    // With 730 stored and 20 found, the remainder of 710 by 360 is -10 and the result is 740, the
    // same direction as 20.
    const float degrees = std::atan2(local.b, local.a) * 180.0f / std::numbers::pi_v<float>;
    // Whole turns of the old rotation are kept, so a spinning object does not jump back.
    localRotation = localRotation - std::remainder(localRotation - degrees, 360.0f);
    SetWorldPosition(position);
    return true;
}

Component& RectTransform::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<RectTransform>();
    clone.anchorMin = anchorMin;
    clone.anchorMax = anchorMax;
    clone.pivot = pivot;
    clone.anchoredPosition = anchoredPosition;
    clone.sizeDelta = sizeDelta;
    clone.localScale = localScale;
    clone.localRotation = localRotation;
    return clone;
}

} // namespace Platform::Ui
