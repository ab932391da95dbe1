/*
 * Turns anchors, pivot, anchored position and size delta into a local rectangle and a Transform
 * position. Sizes are worked out on demand, climbing from parent to parent until one has no rect
 * transform, where the screen size stands in. Setters first take in a move made on the Transform,
 * then store the value, mark the layout dirty and call Apply. Apply remembers the position it
 * wrote, so a later outside move shows as a difference; it places this element alone, not its
 * children.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIStructure.h"

namespace us {

void RectTransform::OnEnable() {
    ui::StructureChanged();
}
void RectTransform::OnDisable() {
    ui::StructureChanged();
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    if (!p) return nullptr;
    // The cached answer, even that the parent has no rect transform, holds only while both parent
    // and structure version match.
    if (p == parentSeen_ && parentVersion_ == ui::StructureVersion()) {
        if (!parentHasRect_) return nullptr;
        if (RectTransform* seen = parentRect_.get(); seen && !seen->DestroyRequested()) return seen;
    }
    RectTransform* found = p->gameObject()->GetComponent<RectTransform>();
    parentSeen_ = p;
    parentVersion_ = ui::StructureVersion();
    parentHasRect_ = found != nullptr;
    parentRect_ = found;
    return found;
}

Vec2 RectTransform::parentSize() const {
    if (RectTransform* p = parentRect()) return p->rect().size();
    return {float(Screen::width), float(Screen::height)};
}

UIRect RectTransform::rect() const {
    return RectIn(parentSize());
}

UIRect RectTransform::RectIn(Vec2 parentSize) const {
    // In a parent 800 wide, anchors 0.25 to 0.75 and a size delta of 20 give 400 + 20 = 420; with
    // pivot 0.5 the rectangle then starts at x = -210.
    Vec2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::TakeOutsideMove() {
    // Until Apply has written once there is nothing to compare with, so the Transform's initial
    // position is not taken for a move.
    if (!hasWritten_) return;
    Vec3 now = transform()->localPosition();
    if (now != written_) {
        anchoredPosition_ += Vec2(now.x - written_.x, now.y - written_.y);
        written_ = now;
    }
}

void RectTransform::Apply() {
    TakeOutsideMove();
    if (!positionFromLayout) return;
    Vec2 pSize, pMin;
    if (RectTransform* p = parentRect()) {
        UIRect pr = p->rect();
        pSize = pr.size();
        pMin = pr.min();
    } else {
        pSize = {float(Screen::width), float(Screen::height)};
        pMin = -pSize * 0.5f;  // a loose root is centred on its parent's origin
    }
    // The reference point lies between the anchors at the pivot's fraction: with pMin.x -400,
    // width 800, anchors 0 to 1 and pivot 0.25 it is at -200.
    Vec2 anchorRef = pMin + pSize * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    Vec3 lp = transform()->localPosition();
    Vec3 target{anchorRef.x + anchoredPosition_.x, anchorRef.y + anchoredPosition_.y, lp.z};
    transform()->SetLocalPosition(target);
    written_ = target;
    hasWritten_ = true;
}

Vec2 RectTransform::anchoredPosition() {
    TakeOutsideMove();
    return anchoredPosition_;
}
Vec2 RectTransform::offsetMin() {
    return anchoredPosition() - sizeDelta_ * pivot_;
}
Vec2 RectTransform::offsetMax() {
    return anchoredPosition() + sizeDelta_ * (Vec2(1, 1) - pivot_);
}

void RectTransform::SetAnchorMin(Vec2 v) {
    TakeOutsideMove();
    anchorMin_ = v;
    layoutDirty_ = true;
    Apply();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    TakeOutsideMove();
    anchorMax_ = v;
    layoutDirty_ = true;
    Apply();
}
void RectTransform::SetAnchors(Vec2 mn, Vec2 mx) {
    TakeOutsideMove();
    anchorMin_ = mn;
    anchorMax_ = mx;
    layoutDirty_ = true;
    Apply();
}
void RectTransform::SetPivot(Vec2 v) {
    TakeOutsideMove();
    pivot_ = v;
    layoutDirty_ = true;
    Apply();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    // Taken in before the assignment so that `v` replaces an outside move; left to Apply, the move
    // would be added on top of `v`.
    TakeOutsideMove();
    anchoredPosition_ = v;
    layoutDirty_ = true;
    Apply();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    TakeOutsideMove();
    sizeDelta_ = v;
    layoutDirty_ = true;
    Apply();
}
void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 off = v - offsetMin();
    // Moves the lower-left corner while the upper-right stays. With size 100, pivot 0.5 and
    // position 0, a new minimum of -30 gives off = 20, size 80 and position 10, so the maximum is
    // still 10 + 40 = 50.
    sizeDelta_ -= off;
    anchoredPosition_ += off * (Vec2(1, 1) - pivot_);
    layoutDirty_ = true;
    Apply();
}
void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 off = v - offsetMax();
    // The mirror case keeps the lower-left corner: growing by `off` moves the pivot by only its
    // own fraction of that.
    sizeDelta_ += off;
    anchoredPosition_ += off * pivot_;
    layoutDirty_ = true;
    Apply();
}
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    TakeOutsideMove();
    int i = axis == Axis::Horizontal ? 0 : 1;
    // The anchors' span is taken off first: a size of 300 with anchors 0 to 1 in a parent of 800
    // stores -500.
    sizeDelta_[i] = size - parentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
    layoutDirty_ = true;
    Apply();
}
void RectTransform::Place(Vec2 amin, Vec2 amax, Vec2 piv, Vec2 pos, Vec2 size) {
    TakeOutsideMove();
    anchorMin_ = amin;
    anchorMax_ = amax;
    pivot_ = piv;
    anchoredPosition_ = pos;
    sizeDelta_ = size;
    layoutDirty_ = true;
    Apply();
}
void RectTransform::Stretch() {
    Place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    UIRect r = rect();
    Mat4 m = transform()->localToWorldMatrix();
    Vec2 c[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i)
        out[i] = Vec3(m * Vec4(c[i], 0, 1));
}

UIRect RectTransform::WorldBox() const {
    Vec3 c[4];
    GetWorldCorners(c);
    Vec2 mn{c[0]}, mx{c[0]};
    // Rotation or a negative scale can make any corner the lowest, so all four are compared.
    for (auto& p : c) {
        mn = glm::min(mn, Vec2(p));
        mx = glm::max(mx, Vec2(p));
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

bool RectTransform::ContainsWorldPoint(Vec3 world) const {
    Mat4 inv = glm::inverse(transform()->localToWorldMatrix());
    Vec3 local = Vec3(inv * Vec4(world, 1));
    // The local z is dropped, so a point off the element's plane is judged as if moved onto it
    // along the local z axis.
    return rect().Contains(Vec2(local));
}

}  // namespace us
