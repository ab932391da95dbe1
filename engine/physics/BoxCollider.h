#pragma once
// A box collider: `size` is the full extent along the object's local axes, before scale.
#include "engine/physics/Collider.h"

namespace us {

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
    Vec3 LocalHalfExtents() const override { return size * 0.5f; }
};

}  // namespace us
