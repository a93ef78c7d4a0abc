/*
 * Turns the pointer events of one canvas into calls on its handlers. A press finds the topmost hit
 * object, walks up its parents for one handler that takes presses and one that takes drags, and
 * stores both under the pointer's id. Moves and the release work from that record rather than from
 * a new hit test; the one later test is at the release, to decide on a click. Handlers can disable
 * or destroy widgets, so a stored component is resolved again before it is called.
 */
#include "Platform/Ui/PointerDispatcher.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Graphic.h"
#include "Platform/Ui/PointerHandler.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"

#include <cmath>
#include <vector>

namespace Platform::Ui {

namespace {

// Searches depth first in reverse drawing order, children from last to first and then the node
// itself, so the first hit is the topmost. A check that fails at a node drops its whole subtree,
// which is why the mask and group checks come before the children.
GameObject* Visit(GameObject& node, Vec2 world) {
    if (node.IsDestroyed() || !node.ActiveInHierarchy()) {
        return nullptr;
    }
    if (const auto* group = node.GetComponent<CanvasGroup>();
        group != nullptr && group->IsEnabled() && !group->blocksRaycasts) {
        return nullptr;
    }
    if (const auto* mask = node.GetComponent<RectMask>(); mask != nullptr && mask->IsEnabled()) {
        const auto* rect = node.GetComponent<RectTransform>();
        if (rect == nullptr || !rect->ContainsWorldPoint(world)) {
            return nullptr;
        }
    }
    const auto& children = node.Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (GameObject* hit = Visit(**child, world)) {
            return hit;
        }
    }
    for (const auto& component : node.Components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(component.get());
        if (graphic != nullptr && graphic->raycastTarget && graphic->IsActiveAndEnabled() && graphic->HitTest(world)) {
            return &node;
        }
    }
    return nullptr;
}

// Gives null for a null start, so a press on empty space simply has no handlers. The walk passes
// over disabled handlers and those that decline, and goes on to the parents.
template <class Takes> Component* FindHandler(GameObject* from, Takes takes) {
    for (GameObject* node = from; node != nullptr; node = node->Parent()) {
        for (const auto& component : node->Components()) {
            const auto* handler = dynamic_cast<const PointerHandler*>(component.get());
            if (handler != nullptr && component->IsActiveAndEnabled() && takes(*handler)) {
                return component.get();
            }
        }
    }
    return nullptr;
}

// Gives null for a reference that no longer yields a component and for one that is inactive or
// disabled at this moment, so a widget switched off in mid-press gets no further calls.
PointerHandler* HandlerOf(const Ref<Component>& ref) {
    Component* component = ref.Get();
    if (component == nullptr || !component->IsActiveAndEnabled()) {
        return nullptr;
    }
    return dynamic_cast<PointerHandler*>(component);
}

bool TakesPress(const PointerHandler& handler) {
    return handler.TakesPress();
}

bool TakesDrag(const PointerHandler& handler) {
    return handler.TakesDrag();
}

} // namespace

PointerDispatcher::PointerDispatcher(Canvas& canvas) : canvas_(canvas) {}

GameObject* PointerDispatcher::Raycast(Vec2 world) const {
    Canvas* canvas = canvas_.Get();
    return canvas != nullptr ? Visit(canvas->GetGameObject(), world) : nullptr;
}

void PointerDispatcher::Handle(const PointerEvent& event) {
    const Canvas* canvas = canvas_.Get();
    if (canvas == nullptr) {
        return;
    }
    const Vec2 world = canvas->CanvasToWorld(event.position);
    switch (event.phase) {
    case PointerPhase::Down:
        Down(event.id, world);
        break;
    case PointerPhase::Move:
        Move(event.id, world);
        break;
    case PointerPhase::Up:
        Up(event.id, world, false);
        break;
    case PointerPhase::Cancel:
        Up(event.id, world, true);
        break;
    }
}

void PointerDispatcher::Down(int id, Vec2 world) {
    if (pointers_.contains(id)) {
        // A press without a release in between: end the old one first.
        Up(id, pointers_[id].position, true);
    }
    GameObject* hit = Raycast(world);
    Pointer pointer;
    pointer.press = Ref<Component>(FindHandler(hit, TakesPress));
    pointer.drag = Ref<Component>(FindHandler(hit, TakesDrag));
    pointer.pressPosition = world;
    pointer.position = world;
    // Stored before the handler runs, so a CancelAll from inside OnPointerDown finds this press. A
    // press that hit nothing is stored too and counts in PressedCount.
    pointers_[id] = pointer;
    if (PointerHandler* handler = HandlerOf(pointer.press)) {
        handler->OnPointerDown({id, world, world, {}, false});
    }
}

void PointerDispatcher::Move(int id, Vec2 world) {
    const auto found = pointers_.find(id);
    // An id without a press, such as a mouse that only hovers, has no record and is ignored.
    if (found == pointers_.end()) {
        return;
    }
    Pointer& pointer = found->second;
    const Vec2 delta = world - pointer.position;
    pointer.position = world;
    if (!pointer.dragging && HandlerOf(pointer.drag) != nullptr) {
        const Vec2 moved = world - pointer.pressPosition;
        // The straight distance from the press counts, not the path: from (0, 0) a move to (6, 8)
        // is exactly 10 and begins the drag, one to (6, 7) is about 9.2 and does not.
        if (std::hypot(moved.x, moved.y) >= DragThreshold) {
            pointer.dragging = true;
            const PointerData data{id, world, pointer.pressPosition, delta, false};
            // A drag taken by another handler (a scroll view under a button) ends the press without a click.
            if (!(pointer.press == pointer.drag)) {
                if (PointerHandler* press = HandlerOf(pointer.press)) {
                    press->OnPointerUp(data);
                }
                pointer.press.Reset();
            }
            if (PointerHandler* drag = HandlerOf(pointer.drag)) {
                drag->OnBeginDrag(data);
            }
        }
    }
    // The move that begins the drag also delivers the first OnDrag, with the delta of that move
    // alone; the way covered below the threshold is not made up.
    if (pointer.dragging) {
        if (PointerHandler* drag = HandlerOf(pointer.drag)) {
            drag->OnDrag({id, world, pointer.pressPosition, delta, false});
        }
    }
}

void PointerDispatcher::Up(int id, Vec2 world, bool cancelled) {
    const auto found = pointers_.find(id);
    if (found == pointers_.end()) {
        return;
    }
    // Copied and erased before any callback, so a handler that calls CancelAll cannot end the same
    // press twice.
    const Pointer pointer = found->second;
    pointers_.erase(found);
    const PointerData data{id, world, pointer.pressPosition, world - pointer.position, cancelled};
    if (pointer.dragging) {
        if (PointerHandler* drag = HandlerOf(pointer.drag)) {
            drag->OnEndDrag(data);
        }
    }
    // Null as well when another handler took the drag, since Move then sent the up and reset the
    // press.
    PointerHandler* press = HandlerOf(pointer.press);
    if (press == nullptr) {
        return;
    }
    press->OnPointerUp(data);
    if (cancelled || pointer.dragging) {
        return;
    }
    // A click needs the release over the pressed widget (or a child of it), and the widget still there.
    if (HandlerOf(pointer.press) == nullptr) {
        return;
    }
    // Looks for the press handler from the release point by the same walk as at the press, so a
    // release over a child leads back to the same component.
    if (FindHandler(Raycast(world), TakesPress) == pointer.press.Get()) {
        press->OnPointerClick(data);
    }
}

void PointerDispatcher::CancelAll() {
    // Up erases from the map and runs handlers that may change it, so the ids are copied out
    // first. One that a handler has ended in the meantime is ignored by Up.
    std::vector<std::pair<int, Vec2>> pressed;
    for (const auto& [id, pointer] : pointers_) {
        pressed.emplace_back(id, pointer.position);
    }
    for (const auto& [id, position] : pressed) {
        Up(id, position, true);
    }
}

} // namespace Platform::Ui
