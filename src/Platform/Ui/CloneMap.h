#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Ref.h"

#include <unordered_map>

namespace Platform::Ui {

// While a template is copied: which object and component of the copy stands for which of the original, so that
// references inside the template (a button's target graphic, a scroll view's content) point into the copy.
class CloneMap {
public:
    void Add(const GameObject& original, GameObject& copy) { objects_[&original] = &copy; }
    void Add(const Component& original, Component& copy) { components_[&original] = &copy; }

    GameObject* Find(const GameObject* original) const {
        const auto found = objects_.find(original);
        return found != objects_.end() ? found->second : nullptr;
    }
    // The copy's counterpart of a referenced component; a reference to something outside the template is kept.
    template <class T> Ref<T> Remap(const Ref<T>& original) const {
        T* target = original.Get();
        if (target == nullptr) {
            return original;
        }
        const auto found = components_.find(target);
        if (found == components_.end()) {
            return original;
        }
        return Ref<T>(dynamic_cast<T*>(found->second));
    }

private:
    std::unordered_map<const GameObject*, GameObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

} // namespace Platform::Ui
