#pragma once

#include <memory>
#include <stdexcept>

namespace Platform {

// A weak handle to a scene object or component. It reports dead as soon as its target is destroyed, even while
// the target is still in memory until the end of the frame, so lists of popups, floaters and callbacks can test it.
template <class T> class Ref {
public:
    Ref() = default;
    // The target must be owned by a std::shared_ptr (as every scene object and component is), else the Ref is dead.
    Ref(T& target) : anchor_(target.weak_from_this()), target_(&target) {}
    Ref(T* target) : target_(target) {
        if (target != nullptr) {
            anchor_ = target->weak_from_this();
        }
    }
    template <class U> Ref(const Ref<U>& other) : anchor_(other.Anchor()), target_(other.Raw()) {}

    bool IsAlive() const { return target_ != nullptr && !anchor_.expired() && !target_->IsDestroyed(); }
    // The target while it is alive, else nullptr.
    T* Get() const { return IsAlive() ? target_ : nullptr; }
    // Only on a live target (test the Ref first); reaching through a dead one is a fault in the caller and throws.
    T* operator->() const {
        T* target = Get();
        if (target == nullptr) {
            throw std::logic_error("a member was reached through a Ref whose target is gone");
        }
        return target;
    }
    explicit operator bool() const { return IsAlive(); }
    void Reset() { *this = Ref(); }

    // Names the target's lifetime, e.g. as a tween target.
    const std::weak_ptr<const void>& Anchor() const { return anchor_; }
    // The pointer even after the target died; only for identity (never dereference it without IsAlive).
    T* Raw() const { return target_; }

    // Same target; a freed target's address reused by a new object does not compare equal.
    template <class U> bool operator==(const Ref<U>& other) const {
        return target_ == other.Raw() && !anchor_.owner_before(other.Anchor()) && !other.Anchor().owner_before(anchor_);
    }

private:
    std::weak_ptr<const void> anchor_;
    T* target_ = nullptr;
};

} // namespace Platform
