#pragma once
// The level's panels, one on screen at a time. Opening a panel hides the one on top and shows
// the new one; the hidden ones stay open underneath, so closing the top panel shows again the
// one opened before it. Whether a panel is open is the stack's word: a panel's active flag only
// says whether it is the one on screen.
#include <functional>
#include <vector>

#include "engine/core/Core.h"

namespace us {

class PanelStack {
public:
    // Told of each panel that opens or closes (not of one merely covered or uncovered).
    using Listener = std::function<void(GameObject& panel, bool opened)>;

    // Puts `panel` on top, opening it when it was not open.
    void Open(GameObject* panel);
    // Closes `panel` wherever it lies; a panel that was not open is only hidden.
    void Close(GameObject* panel);
    bool IsOpen(const GameObject* panel) const;
    bool OnTop(const GameObject* panel) const;
    bool Empty() const;
    // Whether an open panel, covered or not, other than `except` passes `test`.
    bool AnyOpen(const std::function<bool(const GameObject&)>& test, const GameObject* except = nullptr) const;
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    void Prune();
    void Present();

    std::vector<Ref<GameObject>> open_;  // bottom to top
    Listener listener_;
};

}  // namespace us
