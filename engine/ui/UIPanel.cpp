/*
 * Keeps one stack of panels, shared by the whole program: enabling a panel puts it on top,
 * disabling takes it off, and the queries for the top or topmost modal panel drop dead and
 * inactive entries before they look.
 */
#include "engine/ui/UIPanel.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace us {

namespace {

// Bottom to top, in the order the panels came on screen.
std::vector<Ref<UIPanel>>& Shown() {
    static std::vector<Ref<UIPanel>> shown;
    return shown;
}

void Prune() {
    std::erase_if(Shown(), [](const Ref<UIPanel>& p) { return !p || !p->isActiveAndEnabled(); });
}

}  // namespace

UIPanel* UIPanel::Top() {
    Prune();
    return Shown().empty() ? nullptr : Shown().back().get();
}

UIPanel* UIPanel::TopModal() {
    Prune();
    for (auto it = Shown().rbegin(); it != Shown().rend(); ++it)
        if ((*it)->modal) return it->get();
    return nullptr;
}

bool UIPanel::Holds(const UIPanel& panel, const GameObject* object) {
    return object && object->transform()->IsChildOf(*panel.transform());
}

void UIPanel::OnEnable() {
    auto& shown = Shown();
    // Erasing first keeps a panel from standing in the list twice.
    std::erase(shown, Ref<UIPanel>(this));
    shown.emplace_back(this);
}

void UIPanel::OnDisable() {
    std::erase(Shown(), Ref<UIPanel>(this));
}

}  // namespace us
