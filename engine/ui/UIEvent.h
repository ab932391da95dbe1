#pragma once
// A list of listeners a widget calls (a click, a new value). Adding returns an id that
// removes that listener again; listeners added or removed during a call take effect at the
// next call.
#include <functional>
#include <utility>
#include <vector>

namespace us {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener l) {
        listeners_.push_back({next_, std::move(l)});
        return next_++;
    }
    // False when no listener has that id.
    bool RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return int(listeners_.size()); }

    void Invoke(Args... args) {
        auto copy = listeners_;
        for (auto& [id, l] : copy)
            if (l) l(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_ = 1;
};

}  // namespace us
