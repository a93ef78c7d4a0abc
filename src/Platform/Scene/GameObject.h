#pragma once

#include "Platform/Scene/Component.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform {

class Scene;

// A node of the scene tree: a name, a parent, ordered children (the order is the draw order) and components.
// Made by Scene::CreateObject and owned by its parent or, for a root, by the scene.
class GameObject : public std::enable_shared_from_this<GameObject> {
    struct Key {
        explicit Key() = default;
    };

public:
    // Only the scene makes objects (the key is private); use Scene::CreateObject.
    GameObject(Key, Scene& scene, std::string name, uint64_t serial);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& GetScene() const { return *scene_; }

    // nullptr for a root, and for an object once destroyed.
    GameObject* Parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& Children() const { return children_; }
    // The descendant at `path` ("Child/Grandchild"), the first of equal names in sibling order; nullptr when
    // there is none or the path has an empty part. Inactive objects are found too, destroyed ones are not.
    GameObject* Find(std::string_view path) const;
    // Names from the root down, joined by "/".
    std::string Path() const;

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every ancestor active, and not destroyed.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Components that become active get OnEnable, those that stop being active OnDisable, parents first.
    void SetActive(bool active);

    // Moves it under `parent` (nullptr: a root), as the last child. Refused (false) for a destroyed object or
    // parent, a parent in another scene, and a parent inside its own subtree. The callback order stays that of
    // creation.
    bool SetParent(GameObject* parent);

    std::size_t SiblingIndex() const;
    // Clamped to the last place.
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Adds a component; its Awake runs at once, then OnEnable if the object is active in the hierarchy. On a
    // destroyed object the component is made dead: no callback reaches it.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Platform::Component");
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }
    // As AddComponent, with prepare(component) run before its Awake: whoever its Awake reaches can find it already.
    template <class T, class Prepare> T& AddComponentPrepared(Prepare&& prepare) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Platform::Component");
        auto component = std::make_shared<T>();
        T& added = *component;
        prepare(added);
        Attach(std::move(component));
        return added;
    }
    // The first component of type T (or derived from it), or nullptr.
    template <class T> T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* found = dynamic_cast<T*>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

    // Destroys it and its subtree: at once they count as destroyed (Ref reports dead), leave the tree and stop
    // updating, drawing and receiving input, and their components get OnDisable; OnDestroy and the freeing come
    // at the end of the frame. A second call does nothing.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

private:
    friend class Scene;

    void Attach(std::shared_ptr<Component> component);
    std::vector<std::shared_ptr<GameObject>>& Siblings() const;
    void RefreshActiveInHierarchy(bool parentActive);
    void MarkDestroyed();
    // Appends the components of the subtree, parents first.
    void CollectComponents(std::vector<Component*>& out) const;
    bool IsInSubtreeOf(const GameObject& ancestor) const;

    Scene* scene_;
    std::string name_;
    uint64_t serial_; // order of creation
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
};

} // namespace Platform
