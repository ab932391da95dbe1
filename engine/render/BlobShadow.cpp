#include "engine/render/BlobShadow.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace us {

BlobShadow::~BlobShadow() {
    Registry<BlobShadow>::Remove(this);
}
void BlobShadow::OnEnable() {
    Registry<BlobShadow>::Add(this);
}
void BlobShadow::OnDisable() {
    Registry<BlobShadow>::Remove(this);
}

void BlobShadow::SetShadowDir(Vec3 d) {
    if (glm::length(d) < 1e-6f) return;
    d = glm::normalize(d);
    // A light from below or along the ground would throw the disc far away; keep it down.
    if (d.y > -0.2f) d = glm::normalize(Vec3(d.x, -0.2f, d.z));
    dir_ = d;
}

Vec3 BlobShadow::GroundPoint() const {
    Vec3 p = transform()->position();
    // The disc sits where a ray from half a size above the feet along the light meets the ground.
    float lift = size * 0.5f;
    float t = lift / -dir_.y;
    Vec3 g = p + Vec3(0, lift, 0) + dir_ * t;
    g.y = p.y + groundOffset;
    return g;
}

}  // namespace us
