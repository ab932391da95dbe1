/*
 * Stores the receivers of a component class in a plain list searched from the front, where a name
 * appears at most once.
 */
#include "engine/core/Messages.h"

namespace us {

// The returned pointer stays valid only until the next Add, which may move the list.
const MessageTable::Handler* MessageTable::Find(std::string_view name) const {
    for (auto& [n, h] : handlers_)
        if (n == name) return &h;
    return nullptr;
}

void MessageTable::Add(std::string name, Handler h) {
    for (auto& [n, existing] : handlers_) {
        if (n == name) {  // a derived class overrides its base's receiver
            existing = std::move(h);
            return;
        }
    }
    handlers_.emplace_back(std::move(name), std::move(h));
}

}  // namespace us
