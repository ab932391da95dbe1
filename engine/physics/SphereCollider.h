#pragma once
// A sphere collider; the radius grows with the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace us {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
    Vec3 LocalHalfExtents() const override { return Vec3(radius); }
};

}  // namespace us
