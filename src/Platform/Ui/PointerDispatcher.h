#pragma once

#include "Platform/Device/PointerEvent.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/PointerData.h"

#include <map>

namespace Platform {
class Component;
class GameObject;
} // namespace Platform

namespace Platform::Ui {

class Canvas;
class PointerHandler;

// Delivers pointer events (canvas units, any number of pointers by id) to the widgets of one canvas. The topmost
// hit graphic wins: later siblings lie above earlier ones, children above their parent; inactive or destroyed
// objects, graphics that are not raycast targets, subtrees under a canvas group that does not block raycasts and
// points outside a mask are passed over. A release reaches the handler that got the press, wherever it is.
class PointerDispatcher {
public:
    // How far (canvas units) a pointer must move from its press before a drag begins.
    static constexpr float DragThreshold = 10.0f;

    explicit PointerDispatcher(Canvas& canvas);

    void Handle(const PointerEvent& event);
    // The object of the topmost graphic hit at a world point, or nullptr.
    GameObject* Raycast(Vec2 world) const;
    // Pointers pressed and not yet released.
    std::size_t PressedCount() const { return pointers_.size(); }
    // Ends every press as cancelled (the app pauses): handlers get their up, no click follows.
    void CancelAll();

private:
    struct Pointer {
        Ref<Component> press;
        Ref<Component> drag;
        Vec2 pressPosition;
        Vec2 position;
        bool dragging = false;
    };

    void Down(int id, Vec2 world);
    void Move(int id, Vec2 world);
    void Up(int id, Vec2 world, bool cancelled);

    Ref<Canvas> canvas_;
    std::map<int, Pointer> pointers_;
};

} // namespace Platform::Ui
