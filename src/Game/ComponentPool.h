#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Game {

// A stack of reusable elements (obstacles, fragments, effects) with a cap on how many may be out at once.
// The pool never shows, hides, resets or destroys what it holds: the caller activates what it gets and deactivates
// what it returns.
template <class T> class ComponentPool {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    // Starts with initialSize idle elements made by the factory and none out.
    ComponentPool(Factory factory, int initialSize, int maxSize) : factory_(std::move(factory)), maxSize_(maxSize) {
        stack_.reserve(initialSize > 0 ? static_cast<std::size_t>(initialSize) : 0);
        for (int i = 0; i < initialSize; ++i) {
            stack_.push_back(factory_());
        }
    }

    // The most recently returned idle element, or a new one when none is idle; null when maxSize are out and force
    // is false. With force the pool grows past maxSize.
    std::shared_ptr<T> Get(bool force) {
        if (currentlyActiveObjects_ >= maxSize_ && !force) {
            return nullptr;
        }
        ++currentlyActiveObjects_;
        if (stack_.empty()) {
            return factory_();
        }
        std::shared_ptr<T> element = std::move(stack_.back());
        stack_.pop_back();
        return element;
    }

    // Lowers the active count even for an element that did not come from Get; a null element is ignored, so that
    // returning a refused Get does not open a slot.
    void Return(std::shared_ptr<T> element) {
        if (element == nullptr) {
            return;
        }
        --currentlyActiveObjects_;
        stack_.push_back(std::move(element));
    }

    int CurrentlyActiveObjects() const { return currentlyActiveObjects_; }

private:
    std::vector<std::shared_ptr<T>> stack_;
    Factory factory_;
    int maxSize_;
    int currentlyActiveObjects_ = 0;
};

} // namespace Game
