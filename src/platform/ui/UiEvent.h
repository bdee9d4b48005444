#pragma once
// UiEvent: a list of listeners that a button, slider or scene data fills at
// run time (`onClick.AddListener(fn)`) and the interface calls in order.
#include <functional>
#include <utility>
#include <vector>

namespace tb {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener to the end of the list; the number it returns removes it again.
    int AddListener(Listener listener) {
        if (!listener) return 0;
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return int(listeners_.size()); }

    // Calls every listener in the order they were added. A listener may add or
    // remove listeners (or destroy the event's owner): the call works on a
    // copy of the list, and the change counts from the next call.
    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        std::vector<Entry> copy = listeners_;
        for (const Entry& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

}  // namespace tb
