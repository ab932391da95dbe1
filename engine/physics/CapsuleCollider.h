#pragma once
// A capsule collider: total `height` (caps included) along the local axis `direction`
// (0 = x, 1 = y, 2 = z).
#include "engine/physics/Collider.h"

namespace us {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
    Vec3 LocalHalfExtents() const override;
};

}  // namespace us
