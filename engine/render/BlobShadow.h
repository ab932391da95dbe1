#pragma once
// A cheap shadow: a dark soft disc on the ground under the object, pushed along the light
// direction. Used instead of real-time shadows when those are off.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace us {

class BlobShadow : public Component {
public:
    ~BlobShadow() override;

    // Height of the ground the disc lies on, relative to the object's position.
    float groundOffset = 0.02f;
    float size = 1.0f;
    float opacity = 0.55f;

    // Direction the light travels (pointing down towards the ground).
    void SetShadowDir(Vec3 lightDirection);
    Vec3 shadowDir() const { return dir_; }
    // Centre of the disc on the ground, in world space.
    Vec3 GroundPoint() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 dir_{0, -1, 0};
};

}  // namespace us
