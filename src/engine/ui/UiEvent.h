#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of callbacks a UI element calls when something happens to it (a button's click, a
// toggle's new value, a scroll view's new position). Listeners run in the order they were
// added, synchronously inside Invoke. A listener may add or remove listeners while it runs:
// Invoke calls the listeners that were present when it began, skipping any removed since.
// Main thread only.
template <typename... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint32_t;

    // Returns an id for RemoveListener (never 0).
    ListenerId AddListener(Listener listener) {
        const ListenerId id = ++_lastId;
        _listeners.push_back({id, std::move(listener)});
        return id;
    }
    // Removes the listener with this id; unknown ids are ignored.
    void RemoveListener(ListenerId id) {
        std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = _listeners;
        for (const Entry& e : snapshot) {
            if (IsPresent(e.id) && e.fn) {
                e.fn(args...);
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    bool IsPresent(ListenerId id) const {
        for (const Entry& e : _listeners) {
            if (e.id == id) {
                return true;
            }
        }
        return false;
    }

    std::vector<Entry> _listeners;
    ListenerId _lastId = 0;
};

} // namespace engine
