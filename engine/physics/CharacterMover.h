#pragma once
// A capsule that moves a rig by displacements (root motion, steering): it slides along walls,
// steps over small ledges, falls under gravity when nothing holds it up, and says whether it
// stands on ground. It is not a rigid body; bodies and queries see its capsule.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace us {

class CharacterMover : public Component {
public:
    // Designer values (before Awake).
    float radius = 0.3f;
    float height = 1.8f;
    Vec3 center{0, 0.9f, 0};
    float stepOffset = 0.3f;
    // Steepest floor that counts as ground, degrees.
    float slopeLimit = 45.0f;
    float skinWidth = 0.02f;

    // Moves by `displacement` (world units) with collision, at once.
    void Move(Vec3 displacement);
    bool isGrounded() const { return grounded_; }
    // Velocity of the last moves and fall, world units per second.
    Vec3 velocity() const { return velocity_; }

private:
    bool grounded_ = false;
    Vec3 velocity_{0, 0, 0};
};

}  // namespace us
