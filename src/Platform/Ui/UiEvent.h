#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Platform::Ui {

// A list of listeners a widget calls (a button's click, a toggle's change). A listener added or removed while the
// event runs takes effect from the next call: the running call goes through the listeners it started with.
template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    ListenerId AddListener(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        if (listeners_.empty()) {
            return;
        }
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& entry : snapshot) {
            if (entry.call) {
                entry.call(args...);
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener call;
    };
    std::vector<Entry> listeners_;
    ListenerId lastId_ = 0;
};

} // namespace Platform::Ui
