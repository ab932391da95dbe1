/*
 * Stores poses relative to the parent and works out world values by climbing the parent chain.
 * World setters convert into the parent's space and store the local result, so children follow
 * without being rewritten. A change marks the cached matrices below as stale, and ComposeWorld
 * rebuilds one when it is next read. SetParent keeps both ends of the link in step, parent_ and
 * the parent's children_, then tells the Engine.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace us {

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    // Ancestors multiply on the left while climbing, giving root * ... * parent * local;
    // quaternion products do not commute, so the order matters.
    for (const Transform* p = parent_; p; p = p->parent_)
        q = p->localRotation_ * q;
    return q;
}

// A plain product per component that ignores rotations, so it is exact only where no rotated child
// sits under an uneven scale.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}

void Transform::Invalidate() {
    if (!worldValid_) return;
    worldValid_ = false;
    for (Transform* c : children_)
        c->Invalidate();
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Invalidate();
}

void Transform::SetRotation(Quat q) {
    q = math::Normalize(q);
    // World is parent * local, so local is inverse(parent) * world.
    localRotation_ = parent_ ? math::Normalize(glm::inverse(parent_->rotation()) * q) : q;
    Invalidate();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it was.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(math::LookRotation(d, worldUp));
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vec3 e, bool worldSpace) {
    Quat r = math::Euler(e);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat r = math::AngleAxis(degrees, axis);
    // The offset from the pivot is turned and added back: at (3,0,0), half a turn about the y axis
    // through (1,0,0) ends at (-1,0,0).
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    // The recursion undoes the root first and this transform last, the reverse of TransformPoint.
    // An axis scaled to 0 cannot be undone and gives 0.
    if (parent_) p = parent_->InverseTransformPoint(p);
    Vec3 local = glm::inverse(localRotation_) * (p - localPosition_);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(local.x, localScale_.x), safeDiv(local.y, localScale_.y),
            safeDiv(local.z, localScale_.z)};
}

const Mat4& Transform::ComposeWorld() const {
    // Translation times rotation times scale, written out: the same matrix without the two
    // products by matrices that are mostly zeros.
    Mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPosition_, 1);
    // Reading the parent's matrix makes the parent valid first, which Invalidate's early stop
    // depends on.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldValid_ = true;
    ++worldVersion_;
    return world_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose and active state must be read before the links change, because they depend on
    // the old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = gameObject()->activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    // Needed even when the local pose is kept, since the cached matrix was built from the old
    // parent.
    Invalidate();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        // A world scale of 2 under a parent scaled by 4 becomes a local 0.5.
        SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    Engine::Get().OnReparented(*gameObject(), wasActive);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

// An empty path gives this transform, and so "a/" gives "a". Among siblings of one name only the
// first is followed, with no return to the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject()->name == name) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
}

}  // namespace us
