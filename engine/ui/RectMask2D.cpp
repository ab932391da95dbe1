/*
 * Intersects a mask's world box with those of the masks above it, following parentMask up to null,
 * and reports enabling and disabling as structure changes.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/UIStructure.h"

namespace us {

UIRect RectMask2D::ClipBox() const {
    RectTransform* rt = GetComponent<RectTransform>();
    UIRect box = rt ? rt->WorldBox() : UIRect{};
    for (const RectMask2D* up = parentMask; up; up = up->parentMask) {
        RectTransform* urt = up->GetComponent<RectTransform>();
        if (!urt) continue;
        UIRect o = urt->WorldBox();
        float x0 = std::max(box.x, o.x), y0 = std::max(box.y, o.y);
        float x1 = std::min(box.x + box.width, o.x + o.width), y1 = std::min(box.y + box.height, o.y + o.height);
        // Boxes that do not meet give size zero, not a negative one: 0 to 10 against 20 to 30 has
        // width max(0, 10 - 20) = 0.
        box = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return box;
}

void RectMask2D::OnEnable() {
    ui::StructureChanged();
}
void RectMask2D::OnDisable() {
    ui::StructureChanged();
}

}  // namespace us
