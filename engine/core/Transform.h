#pragma once
// Position, rotation and scale of an object, local to its parent, and the object hierarchy.
// World values are composed from the chain of parents on each read; the world matrix is
// cached until this transform or one above it changes.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace us {

class Transform final : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Invalidate();
    }
    void SetLocalRotation(Quat q) {
        localRotation_ = math::Normalize(q);
        Invalidate();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Invalidate();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetPositionAndRotation(Vec3 p, Quat q);

    // Degrees, each in [0, 360) when read.
    Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
    Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetEulerAngles(Vec3 d) { SetRotation(math::Euler(d)); }
    void SetLocalEulerAngles(Vec3 d) { SetLocalRotation(math::Euler(d)); }

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }
    void SetForward(Vec3 f) { SetRotation(math::LookRotation(f)); }

    void LookAt(Vec3 target, Vec3 worldUp = math::kUp);
    void LookAt(const Transform& target, Vec3 worldUp = math::kUp) { LookAt(target.position(), worldUp); }
    void Translate(Vec3 delta, bool worldSpace = false);
    void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);

    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
    Mat4 localToWorldMatrix() const { return worldValid_ ? world_ : ComposeWorld(); }
    // Grows each time the world matrix is made anew, so what was worked out from the matrix
    // still holds while this stays the same.
    uint64_t worldVersion() const {
        if (!worldValid_) ComposeWorld();
        return worldVersion_;
    }

    // Hierarchy. With `worldPositionStays` the world pose is kept, else the local one.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path "a/b/c" of direct children.
    Transform* Find(std::string_view path) const;
    // Any descendant by name, depth first.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;

private:
    friend class GameObject;
    friend class Engine;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // Valid only while every transform above is valid too, so invalidation stops at the first
    // transform that is already invalid.
    mutable Mat4 world_{1};
    mutable bool worldValid_ = false;
    mutable uint64_t worldVersion_ = 0;
    void Invalidate();
    const Mat4& ComposeWorld() const;
};

}  // namespace us
