/*
 * Keeps the open panels in a vector whose last entry is the only one shown. Open and Close first
 * drop destroyed panels, then change the list, refresh the active flags through Present, and tell
 * the listener last, so it sees the finished state.
 */
#include "game/level/PanelStack.h"

#include <algorithm>

namespace us {

void PanelStack::Prune() {
    std::erase_if(open_, [](const Ref<GameObject>& p) { return !p; });
}

void PanelStack::Present() {
    // Dereferences every entry unchecked, so Prune must have run before.
    for (size_t i = 0; i < open_.size(); ++i)
        open_[i]->SetActive(i + 1 == open_.size());
}

void PanelStack::Open(GameObject* panel) {
    if (!panel) return;
    Prune();
    auto it = std::find(open_.begin(), open_.end(), panel);
    // Reopening a covered panel just moves it to the top, without telling the listener.
    const bool wasOpen = it != open_.end();
    if (wasOpen) open_.erase(it);
    open_.emplace_back(panel);
    Present();
    if (!wasOpen && listener_) listener_(*panel, true);
}

void PanelStack::Close(GameObject* panel) {
    if (!panel) return;
    Prune();
    auto it = std::find(open_.begin(), open_.end(), panel);
    panel->SetActive(false);
    if (it == open_.end()) return;
    open_.erase(it);
    // Closing B under C leaves C shown; closing C shows B again.
    Present();
    if (listener_) listener_(*panel, false);
}

bool PanelStack::IsOpen(const GameObject* panel) const {
    return panel &&
           std::any_of(open_.begin(), open_.end(), [&](const Ref<GameObject>& p) { return p == panel; });
}

bool PanelStack::OnTop(const GameObject* panel) const {
    // Being const, this cannot prune, so it skips destroyed entries to find the topmost live
    // panel.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (*it) return *it == panel;
    return false;
}

bool PanelStack::Empty() const {
    return std::none_of(open_.begin(), open_.end(), [](const Ref<GameObject>& p) { return bool(p); });
}

}  // namespace us

namespace us {

bool PanelStack::AnyOpen(const std::function<bool(const GameObject&)>& test, const GameObject* except) const {
    return std::any_of(open_.begin(), open_.end(),
                       [&](const Ref<GameObject>& p) { return p && p != except && test(*p); });
}

}  // namespace us
