#pragma once

#include "Platform/Ui/PointerData.h"

namespace Platform::Ui {

// Implemented by components that take pointers. A press goes to the nearest object (from the hit graphic up) whose
// handler takes presses; its release reaches the same handler wherever the pointer is by then, and a click
// follows when the release is over it and no drag began. A drag goes to the nearest handler that takes drags.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual bool TakesPress() const { return false; }
    virtual void OnPointerDown(const PointerData& /*data*/) {}
    virtual void OnPointerUp(const PointerData& /*data*/) {}
    virtual void OnPointerClick(const PointerData& /*data*/) {}

    virtual bool TakesDrag() const { return false; }
    virtual void OnBeginDrag(const PointerData& /*data*/) {}
    virtual void OnDrag(const PointerData& /*data*/) {}
    virtual void OnEndDrag(const PointerData& /*data*/) {}
};

} // namespace Platform::Ui
