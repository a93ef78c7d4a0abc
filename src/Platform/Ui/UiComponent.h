#pragma once

#include "Platform/Scene/Component.h"

namespace Platform {
class GameObject;
}

namespace Platform::Ui {

class CloneMap;

// A component of the UI tree that a template copy can duplicate: it adds a component with its own settings to the
// copy's object, and afterwards points its references into the copy.
class UiComponent : public Component {
public:
    // Adds to `copy` a component of the same type and settings; references are fixed later by RemapReferences.
    virtual Component& CloneOnto(GameObject& copy) const = 0;
    virtual void RemapReferences(const CloneMap& /*map*/) {}
};

} // namespace Platform::Ui
