/*
 * Stacks overlapping screen parts by a layer kept in a component on each object, which
 * BringToFront reads through Of to pick a sibling index.
 */
#include "UI/ScreenLayer.h"

#include "Platform/Scene/GameObject.h"

namespace UI {

void ScreenLayerMark::Mark(Platform::GameObject& object, ScreenLayer layer) {
    ScreenLayerMark* mark = object.GetComponent<ScreenLayerMark>();
    if (mark == nullptr) {
        mark = &object.AddComponent<ScreenLayerMark>();
    }
    // Marking again overwrites the layer but moves nothing; the order changes only through
    // BringToFront.
    mark->layer = layer;
}

ScreenLayer ScreenLayerMark::Of(const Platform::GameObject& object) {
    const ScreenLayerMark* mark = object.GetComponent<ScreenLayerMark>();
    return mark != nullptr ? mark->layer : ScreenLayer::Hud;
}

void ScreenLayerMark::BringToFront(Platform::GameObject& object) {
    Platform::GameObject* parent = object.Parent();
    if (parent == nullptr) {
        return;
    }
    const ScreenLayer own = Of(object);
    // The place of the first sibling above the object's layer (or the end), counted without the object itself.
    std::size_t place = 0;
    for (const auto& child : parent->Children()) {
        if (child.get() == &object) {
            continue;
        }
        // Stopping here relies on siblings already standing in layer order: for a Popups object
        // among others at 0, 2, 4, place ends at 2.
        if (static_cast<int>(Of(*child)) > static_cast<int>(own)) {
            break;
        }
        ++place;
    }
    object.SetSiblingIndex(place);
}

} // namespace UI
