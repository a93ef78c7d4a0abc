/*
 * Builds UI objects and duplicates templates in two passes. CopyTree first walks the original
 * depth first, making objects and components and recording each pair in a CloneMap. Only then does
 * Instantiate let the copied components remap their references, since a reference may point to
 * something later in the tree. The copy's root takes the original's active flag last.
 */
#include "Platform/Ui/UiObjects.h"

#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/CloneMap.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiComponent.h"

#include <typeinfo>
#include <vector>

namespace Platform::Ui {

namespace {

struct Copied {
    const UiComponent* original;
    UiComponent* copy;
};

// Fills a `copy` that already exists: its name, parent and active flag are the caller's task,
// which the recursion below carries out for each child.
void CopyTree(const GameObject& original, GameObject& copy, CloneMap& map, std::vector<Copied>& components) {
    map.Add(original, copy);
    for (const auto& component : original.Components()) {
        const auto* ui = dynamic_cast<const UiComponent*>(component.get());
        if (ui == nullptr) {
            Log::Warning("Ui: a template copy leaves out a component that cannot be copied, on " + original.Path());
            continue;
        }
        Component& made = ui->CloneOnto(copy);
        made.SetEnabled(ui->IsEnabled());
        map.Add(*ui, made);
        // The cast gives null if CloneOnto returned something other than a UiComponent;
        // Instantiate skips such an entry when remapping.
        components.push_back({ui, dynamic_cast<UiComponent*>(&made)});
    }
    for (const auto& child : original.Children()) {
        if (child->IsDestroyed()) {
            continue;
        }
        GameObject& childCopy = copy.GetScene().CreateObject(child->Name(), &copy);
        childCopy.SetActive(child->ActiveSelf());
        CopyTree(*child, childCopy, map, components);
    }
}

} // namespace

Canvas& UiObjects::CreateCanvas(Scene& scene, std::string name) {
    GameObject& object = scene.CreateObject(std::move(name));
    object.AddComponent<RectTransform>();
    return object.AddComponent<Canvas>();
}

GameObject& UiObjects::Create(GameObject& parent, std::string name) {
    GameObject& object = parent.GetScene().CreateObject(std::move(name), &parent);
    object.AddComponent<RectTransform>();
    return object;
}

RectTransform& UiObjects::CreateRect(GameObject& parent, std::string name) {
    // Create has just added the RectTransform, so the lookup is dereferenced without a check.
    return *Create(parent, std::move(name)).GetComponent<RectTransform>();
}

GameObject& UiObjects::Instantiate(const GameObject& original, GameObject& parent) {
    GameObject& copy = parent.GetScene().CreateObject(original.Name(), &parent);
    // Built inactive, so that no component is enabled before its references point into the copy.
    copy.SetActive(false);
    CloneMap map;
    std::vector<Copied> components;
    CopyTree(original, copy, map, components);
    for (const Copied& component : components) {
        if (component.copy != nullptr) {
            component.copy->RemapReferences(map);
        }
    }
    copy.SetActive(original.ActiveSelf());
    return copy;
}

} // namespace Platform::Ui
