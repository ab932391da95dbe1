#pragma once
// Something agents must keep clear of that is not part of the baked scenery: a character's
// body, a car, a barricade. A moving obstacle is avoided by agents like a standing agent; with
// `carving` it also cuts a hole in the mesh (widened by the baked agent radius), so paths go
// round it. With `carveOnlyStationary` it carves once it has stood still (moved less than
// `carvingMoveThreshold`) for `carvingTimeToStationary` seconds, and lifts the hole as soon as
// it moves on, which keeps a walking player from re-baking tiles every frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace us {

class NavMeshObstacle final : public Component {
public:
    enum class Shape { Capsule, Box };
    Shape shape = Shape::Capsule;
    // In the object's space. Capsule: an upright cylinder of `radius` and `height` about the
    // centre. Box: `size` along the object's axes (its yaw honoured).
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2.0f;
    Vec3 size{1, 1, 1};
    bool carving = false;
    bool carveOnlyStationary = true;
    float carvingMoveThreshold = 0.1f;
    float carvingTimeToStationary = 0.5f;

    NavMeshObstacle();
    ~NavMeshObstacle() override;

    // Whether a hole is in the mesh (asked for; tiles re-bake over the next frames).
    bool isCarving() const { return carved_; }
    Vec3 velocity() const { return velocity_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    bool registered_ = false;
    int crowdIndex_ = -1;
    bool carved_ = false;
    uint32_t carveRef_ = 0;
    Vec3 carvedAt_{0, 0, 0};
    Vec3 lastPos_{0, 0, 0};
    Vec3 stillAt_{0, 0, 0};
    float stillFor_ = 0;
    Vec3 velocity_{0, 0, 0};
    bool seen_ = false;
};

}  // namespace us
