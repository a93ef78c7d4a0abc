#pragma once

#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"

#include <cstdint>
#include <memory>

namespace Platform {

class GameObject;
class RoutineScheduler;
class Scene;

// A behaviour attached to a scene object. Its callbacks come in this order: Awake when it is added (also to an
// inactive object), OnEnable whenever it becomes active and enabled, Start once before its first update,
// FixedUpdate and Update while active, OnDisable when it stops being active (also when destroyed), and OnDestroy
// at the end of the frame of its destruction, just before it is freed. Callbacks of components run in the order
// the objects were made, and within an object in the order the components were added.
class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // The object it is attached to; set before Awake (so not yet in the constructor).
    GameObject& GetGameObject() const { return *object_; }

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, its object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;
    // True from the moment its object's Destroy() is called.
    bool IsDestroyed() const { return destroyed_; }

    // Starts `routine`, owned by this component: it runs at once up to its first wait and stops when the
    // component is disabled or destroyed. A component that is not active and enabled starts nothing (a warning
    // is logged) and gets an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    // Stops the routine if it is still running; a routine may stop itself, it then ends at its next wait.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class RoutineScheduler;
    friend class Scene;

    RoutineScheduler& Routines() const;

    GameObject* object_ = nullptr;
    uint64_t objectSerial_ = 0; // order of its object's creation: the first key of the callback order
    uint64_t serial_ = 0;       // order of its own creation: the second key
    int routineCount_ = 0;      // running routines it owns, so disabling skips the search when it has none
    bool enabled_ = true;       // its own flag, as set by SetEnabled
    bool awake_ = false;        // Awake has been called
    bool live_ = false;         // OnEnable delivered and OnDisable not yet
    bool started_ = false;      // Start has been called
    bool startQueued_ = false;  // waits in the scene's queue for its Start
    bool destroyed_ = false;
    bool destroyNotified_ = false; // OnDestroy has been called
    bool freeing_ = false;         // being freed at the end of this frame
};

} // namespace Platform
