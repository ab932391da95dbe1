/*
 * Registers enabled colliders and computes the screen box of each on demand from its current
 * transform.
 */
#include "engine/ui/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace us {

Collider2D::~Collider2D() {
    Registry<Collider2D>::Remove(this);
}
void Collider2D::OnEnable() {
    Registry<Collider2D>::Add(this);
}
void Collider2D::OnDisable() {
    Registry<Collider2D>::Remove(this);
}

UIRect Collider2D::ScreenBox() const {
    UIRect r;
    if (RectTransform* rt = GetComponent<RectTransform>()) r = rt->rect();
    // An explicit size counts only when both sides are positive, and is centred on the local
    // origin.
    if (size.x > 0 && size.y > 0) r = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    r.x += offset.x;
    r.y += offset.y;
    Mat4 m = transform()->localToWorldMatrix();
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    // All four corners are needed under rotation: a 10 by 10 box turned 45 degrees gives a box
    // about 14.1 wide.
    for (Vec2 c : {r.min(), r.max(), Vec2(r.x, r.y + r.height), Vec2(r.x + r.width, r.y)}) {
        Vec2 w = Vec2(m * Vec4(c, 0, 1));
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

}  // namespace us
