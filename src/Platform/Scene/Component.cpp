/*
 * Keeps a component's own enabled flag and passes its consequences, along with routine requests,
 * to the scene that holds its object. The component runs nothing itself: the scene reconciles it
 * and the scene's scheduler drives its routines. Until an object is attached, these calls change
 * at most the flag.
 */
#include "Platform/Scene/Component.h"

#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/RoutineScheduler.h"
#include "Platform/Scene/Scene.h"

#include <string>
#include <utility>

namespace Platform {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Without an object only the flag is stored; GameObject::Attach reconciles later and picks it
    // up.
    if (object_ != nullptr) {
        object_->GetScene().Reconcile(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ != nullptr && object_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (routine.IsEmpty()) {
        return {};
    }
    if (!IsActiveAndEnabled()) {
        const std::string name = object_ != nullptr ? object_->Path() : std::string("(detached)");
        Log::Warning("A routine was not started: its component on \"" + name + "\" is not active and enabled");
        return {};
    }
    // The active check above also proves object_ is non-null, which Routines() needs.
    return Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (object_ != nullptr) {
        Routines().Stop(handle);
    }
}

void Component::StopAllRoutines() {
    if (object_ != nullptr && routineCount_ > 0) {
        Routines().StopAll(*this);
    }
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return object_ != nullptr && Routines().IsRunning(handle);
}

// Dereferences object_ unchecked, so callers test it first.
RoutineScheduler& Component::Routines() const {
    return object_->GetScene().Routines();
}

} // namespace Platform
