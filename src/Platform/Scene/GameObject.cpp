/*
 * Maintains the tree of scene objects and the active and destroyed flags that depend on it. Each
 * living object is owned by one sibling list, its parent's children or the scene's roots, while
 * parent_ is only a raw pointer back up. Changes to activity, parent or lifetime first bring the
 * flags of the whole subtree up to date and then hand it to the scene to reconcile, so the scene
 * sees finished state.
 */
#include "Platform/Scene/GameObject.h"

#include "Platform/Log/Log.h"
#include "Platform/Scene/Scene.h"

#include <algorithm>
#include <iterator>

namespace Platform {

GameObject::GameObject(Key, Scene& scene, std::string name, uint64_t serial)
    : scene_(&scene), name_(std::move(name)), serial_(serial) {}

GameObject::~GameObject() = default;

// Walks down one path part at a time, starting at the children of this object and including
// inactive ones. Among children of the same name the first wins, with no second try if the rest of
// the path fails below it. Empty parts match nothing, so "", "/a" and "a/" all give null.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (current != nullptr) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part.empty()) {
            return nullptr;
        }
        const auto& children = current->children_;
        const auto found =
            std::find_if(children.begin(), children.end(), [part](const auto& child) { return child->name_ == part; });
        if (found == children.end()) {
            return nullptr;
        }
        current = found->get();
        if (slash == std::string_view::npos) {
            return const_cast<GameObject*>(current);
        }
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* above = parent_; above != nullptr; above = above->parent_) {
        path.insert(0, above->name_ + "/");
    }
    return path;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    // A destroyed object only records the flag; it can't become active again.
    if (destroyed_) {
        return;
    }
    RefreshActiveInHierarchy(parent_ == nullptr || parent_->activeInHierarchy_);
    scene_->ReconcileSubtree(*this);
}

bool GameObject::SetParent(GameObject* parent) {
    if (parent == parent_) {
        return !destroyed_;
    }
    // The subtree test starts at the new parent itself, so it refuses both this object and its
    // descendants, which would close a cycle.
    if (destroyed_ ||
        (parent != nullptr && (parent->destroyed_ || parent->scene_ != scene_ || parent->IsInSubtreeOf(*this)))) {
        Log::Warning("Refused to move \"" + Path() + "\" under \"" + (parent ? parent->Path() : "") + "\"");
        return false;
    }
    auto& oldSiblings = Siblings();
    const auto at =
        std::find_if(oldSiblings.begin(), oldSiblings.end(), [this](const auto& p) { return p.get() == this; });
    // Takes over ownership before the slot is erased, so the object survives the move between
    // lists.
    std::shared_ptr<GameObject> self = std::move(*at);
    oldSiblings.erase(at);
    parent_ = parent;
    // With parent_ already changed, Siblings() now names the new list; the object becomes its last
    // entry.
    Siblings().push_back(std::move(self));
    RefreshActiveInHierarchy(parent_ == nullptr || parent_->activeInHierarchy_);
    scene_->ReconcileSubtree(*this);
    return true;
}

// Also gives 0 when the object is not in the list, as after its own Destroy().
std::size_t GameObject::SiblingIndex() const {
    const auto& siblings = Siblings();
    const auto at = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    return at == siblings.end() ? 0 : static_cast<std::size_t>(std::distance(siblings.begin(), at));
}

void GameObject::SetSiblingIndex(std::size_t index) {
    if (destroyed_) {
        return;
    }
    auto& siblings = Siblings();
    const std::size_t from = SiblingIndex();
    // An index past the end means last.
    const std::size_t to = std::min(index, siblings.size() - 1);
    const auto begin = siblings.begin();
    if (from < to) {
        // Only the span between the two places shifts, the others keep their order: moving B from
        // 1 to 3 in A B C D gives A C D B.
        std::rotate(begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(from) + 1,
                    begin + static_cast<std::ptrdiff_t>(to) + 1);
    } else if (to < from) {
        std::rotate(begin + static_cast<std::ptrdiff_t>(to), begin + static_cast<std::ptrdiff_t>(from),
                    begin + static_cast<std::ptrdiff_t>(from) + 1);
    }
}

void GameObject::SetAsLastSibling() {
    if (!destroyed_) {
        SetSiblingIndex(Siblings().size() - 1);
    }
}

void GameObject::Destroy() {
    if (destroyed_) {
        return;
    }
    // The sibling list may hold the last reference, so this one keeps the object alive until the
    // function returns.
    std::shared_ptr<GameObject> self = shared_from_this();
    auto& siblings = Siblings();
    // Must come before parent_ is cleared, since Siblings() picks the list by parent_.
    siblings.erase(std::find(siblings.begin(), siblings.end(), self));
    parent_ = nullptr;
    MarkDestroyed();
    scene_->Doom(self);
    scene_->ReconcileSubtree(*this);
}

// A component added to a destroyed object is registered and marked destroyed, but gets neither
// Awake nor a reconcile.
void GameObject::Attach(std::shared_ptr<Component> component) {
    Component& added = *component;
    added.object_ = this;
    components_.push_back(std::move(component));
    scene_->Register(added);
    if (destroyed_) {
        added.destroyed_ = true;
        return;
    }
    scene_->Awake(added);
    scene_->Reconcile(added);
}

std::vector<std::shared_ptr<GameObject>>& GameObject::Siblings() const {
    return parent_ != nullptr ? parent_->children_ : scene_->roots_;
}

// Updates flags only, parents before children, and calls no component. A child that is itself
// active still ends up false under an inactive parent.
void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = !destroyed_ && parentActive && activeSelf_;
    for (const auto& child : children_) {
        child->RefreshActiveInHierarchy(activeInHierarchy_);
    }
}

// Descendants stay linked to their parents; only the flags change, throughout the subtree.
void GameObject::MarkDestroyed() {
    destroyed_ = true;
    activeInHierarchy_ = false;
    for (const auto& component : components_) {
        component->destroyed_ = true;
    }
    for (const auto& child : children_) {
        child->MarkDestroyed();
    }
}

// Appends to out without clearing it, an object's own components before those of its children; the
// pointers carry no ownership.
void GameObject::CollectComponents(std::vector<Component*>& out) const {
    for (const auto& component : components_) {
        out.push_back(component.get());
    }
    for (const auto& child : children_) {
        child->CollectComponents(out);
    }
}

// An object counts as part of its own subtree.
bool GameObject::IsInSubtreeOf(const GameObject& ancestor) const {
    for (const GameObject* at = this; at != nullptr; at = at->parent_) {
        if (at == &ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace Platform
