#include "Platform/Scene/Scene.h"

#include "Platform/Log/Log.h"

#include <algorithm>
#include <exception>

namespace Platform {

namespace {

// One failing callback must not take the frame down with it: the rest of the scene still runs.
template <class Call> void Guarded(Call&& call) {
    try {
        call();
    } catch (const std::exception& exception) {
        Log::Exception(exception);
    } catch (...) {
        Log::Error("A component callback threw something that is not a std::exception");
    }
}

} // namespace

Scene::Scene() = default;

Scene::~Scene() {
    // Callbacks may make new objects while the old ones go; go on until none is left.
    while (!roots_.empty() || !doomed_.empty()) {
        while (!roots_.empty()) {
            roots_.front()->Destroy();
        }
        EndFrame();
    }
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(GameObject::Key(), *this, std::move(name), nextObjectSerial_++);
    GameObject& made = *object;
    if (parent != nullptr && parent->scene_ != this) {
        Log::Warning("An object was made with a parent from another scene; it is a root instead");
        parent = nullptr;
    }
    if (parent != nullptr && parent->destroyed_) {
        made.MarkDestroyed();
        Doom(std::move(object));
        return made;
    }
    made.parent_ = parent;
    made.activeInHierarchy_ = parent == nullptr || parent->activeInHierarchy_;
    made.Siblings().push_back(std::move(object));
    return made;
}

GameObject* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    if (rootName.empty()) {
        return nullptr;
    }
    for (const auto& root : roots_) {
        if (root->name_ == rootName) {
            return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

void Scene::RunStarts() {
    if (startQueue_.empty()) {
        return;
    }
    // In callback order, like every other pass; by index, since a Start may enable more components, which then
    // start in this same pass.
    std::sort(startQueue_.begin(), startQueue_.end(), RunsBefore);
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* component = startQueue_[i];
        component->startQueued_ = false;
        // One disabled before its first frame waits: it is queued again when enabled.
        if (component->started_ || !component->live_) {
            continue;
        }
        component->started_ = true;
        Guarded([component] { component->Start(); });
    }
    startQueue_.clear();
}

void Scene::RunFixedUpdate() {
    MergePending();
    // Components added during the pass wait in pending_, so the list does not move under the loop.
    for (Component* component : dispatch_) {
        if (component->started_ && component->live_) {
            Guarded([component] { component->FixedUpdate(); });
        }
    }
}

void Scene::RunUpdate() {
    MergePending();
    for (Component* component : dispatch_) {
        if (component->started_ && component->live_) {
            Guarded([component] { component->Update(); });
        }
    }
}

void Scene::RunRoutines() {
    routines_.Tick();
}

void Scene::RunFixedStepRoutines() {
    routines_.TickFixedStep();
}

void Scene::EndFrame() {
    while (!doomed_.empty()) {
        dying_.swap(doomed_);
        scratch_.clear();
        for (const auto& object : dying_) {
            object->CollectComponents(scratch_);
        }
        // By index: an OnDestroy may add a (dead) component to a dying object; it is freed with it.
        for (std::size_t i = 0; i < scratch_.size(); ++i) {
            Component* component = scratch_[i];
            if (component->awake_ && !component->destroyNotified_) {
                component->destroyNotified_ = true;
                Guarded([component] { component->OnDestroy(); });
            }
        }
        scratch_.clear();
        for (const auto& object : dying_) {
            object->CollectComponents(scratch_);
        }
        for (Component* component : scratch_) {
            component->freeing_ = true;
            component->StopAllRoutines();
        }
        const auto freeing = [](const Component* component) { return component->freeing_; };
        std::erase_if(dispatch_, freeing);
        std::erase_if(pending_, freeing);
        std::erase_if(startQueue_, freeing);
        scratch_.clear();
        // Frees them, unless someone still holds a shared_ptr; their Refs already report dead.
        dying_.clear();
    }
}

void Scene::Register(Component& component) {
    component.objectSerial_ = component.object_->serial_;
    component.serial_ = nextComponentSerial_++;
    pending_.push_back(&component);
}

void Scene::Awake(Component& component) {
    component.awake_ = true;
    Guarded([&component] { component.Awake(); });
}

void Scene::Reconcile(Component& component) {
    if (!component.awake_) {
        return;
    }
    const bool wanted = component.enabled_ && !component.destroyed_ && component.object_->activeInHierarchy_;
    if (wanted == component.live_) {
        return;
    }
    component.live_ = wanted;
    if (wanted) {
        if (!component.started_ && !component.startQueued_) {
            component.startQueued_ = true;
            startQueue_.push_back(&component);
        }
        Guarded([&component] { component.OnEnable(); });
    } else {
        // Before OnDisable, so that a routine it starts is refused rather than left running.
        component.StopAllRoutines();
        Guarded([&component] { component.OnDisable(); });
    }
}

void Scene::ReconcileSubtree(const GameObject& object) {
    // Gathered first: callbacks may reorder, add or remove children while the list is worked through. The
    // components stay in memory until the end of the frame, so the pointers hold.
    std::vector<Component*> components;
    object.CollectComponents(components);
    for (Component* component : components) {
        Reconcile(*component);
    }
}

bool Scene::RunsBefore(const Component* a, const Component* b) {
    return a->objectSerial_ != b->objectSerial_ ? a->objectSerial_ < b->objectSerial_ : a->serial_ < b->serial_;
}

void Scene::Doom(std::shared_ptr<GameObject> object) {
    doomed_.push_back(std::move(object));
}

void Scene::MergePending() {
    for (Component* component : pending_) {
        // Mostly new objects, which go last; a component added to an older object goes in at its place.
        if (dispatch_.empty() || RunsBefore(dispatch_.back(), component)) {
            dispatch_.push_back(component);
        } else {
            dispatch_.insert(std::upper_bound(dispatch_.begin(), dispatch_.end(), component, RunsBefore), component);
        }
    }
    pending_.clear();
}

} // namespace Platform
