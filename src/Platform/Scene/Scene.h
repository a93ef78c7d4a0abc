#pragma once

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/RoutineScheduler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

class Component;
class MainLoop;

// Owns the root objects and runs the callbacks of their components for the main loop, in one fixed order:
// objects in the order they were made (so parents before children), and the components of one object in the
// order they were added. The per-frame passes allocate nothing once the objects exist.
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Destroys every object (OnDisable, then OnDestroy) before anything is freed.
    ~Scene();

    // A new active object, the last child of `parent` (nullptr: the last root). Under a destroyed parent it is
    // made destroyed (and freed at the end of the frame).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Makes an object with `build(object)` while it is inactive, then sets it `active`: every component added
    // by `build` gets Awake before the first of them gets OnEnable.
    template <class Build>
    GameObject& Instantiate(std::string name, GameObject* parent, Build&& build, bool active = true) {
        GameObject& object = CreateObject(std::move(name), parent);
        object.SetActive(false);
        std::forward<Build>(build)(object);
        object.SetActive(active);
        return object;
    }

    // The object at "Root/Child/Grandchild", the first of equal names in sibling order; nullptr when there is
    // none. Inactive objects are found too, destroyed ones are not.
    GameObject* Find(std::string_view path) const;
    const std::vector<std::shared_ptr<GameObject>>& Roots() const { return roots_; }
    RoutineScheduler& Routines() { return routines_; }

private:
    friend class Component;
    friend class GameObject;
    friend class MainLoop;

    // Frame passes, called by the main loop.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunRoutines();
    void RunFixedStepRoutines();
    // OnDestroy for the objects destroyed so far, then frees them.
    void EndFrame();

    void Register(Component& component);
    void Awake(Component& component);
    // Delivers OnEnable or OnDisable when the component's wanted state differs from what it was last told.
    void Reconcile(Component& component);
    void ReconcileSubtree(const GameObject& object);
    void Doom(std::shared_ptr<GameObject> object);
    void MergePending();
    static bool RunsBefore(const Component* a, const Component* b);

    uint64_t nextObjectSerial_ = 1;
    uint64_t nextComponentSerial_ = 1;
    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<Component*> dispatch_;                // every live component, in callback order
    std::vector<Component*> pending_;                 // added since the last pass; merged before the next one
    std::vector<Component*> startQueue_;              // enabled, waiting for Start
    std::vector<std::shared_ptr<GameObject>> doomed_; // destroyed, waiting for the end of the frame
    std::vector<std::shared_ptr<GameObject>> dying_;  // the batch being freed (kept for its capacity)
    std::vector<Component*> scratch_;                 // components of the batch being freed
    // Last, so it goes first: no routine frame outlives the scene's objects.
    RoutineScheduler routines_;
};

} // namespace Platform
