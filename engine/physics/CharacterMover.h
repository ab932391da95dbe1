#pragma once
// An upright capsule that moves a rig by displacements (root motion, steering) instead of by
// forces: it slides along walls, steps over ledges up to `stepOffset`, falls under gravity
// when nothing holds it up, and says whether it stands on ground. Bodies, triggers and queries
// see its capsule; it is not pushed by them.
#include "engine/physics/Collider.h"

namespace us {

class CharacterMover final : public Collider {
public:
    // Designer values (centre is the inherited `center`, from the object's origin).
    float radius = 0.3f;
    float height = 1.8f;
    float stepOffset = 0.3f;
    // Steepest floor that counts as ground, degrees.
    float slopeLimit = 45.0f;
    float skinWidth = 0.02f;

    CharacterMover();
    ~CharacterMover() override;

    // Moves by `displacement` (world units) at once, with collision. Disabled: nothing.
    void Move(Vec3 displacement);
    bool isGrounded() const { return grounded_; }
    // Velocity over the last frame (moves and fall), world units per second.
    Vec3 velocity() const { return velocity_; }

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
    Vec3 LocalHalfExtents() const override;
    bool IsMover() const override { return true; }

private:
    friend class PhysicsWorld;
    void MoveWithCollision(Vec3 displacement);
    // One physics step of gravity and ground probing.
    void Fall(float dt, Vec3 gravity);
    void EndFrame(float dt);
    void SyncObject();
    // The capsule is awake while it moves and rests from a physics step without a move.
    void Wake();
    void RestIfStill();

    bool grounded_ = false;
    float fallSpeed_ = 0;
    Vec3 velocity_{0, 0, 0};
    Vec3 frameStart_{0, 0, 0};
    bool frameStartSet_ = false;
    bool movedSinceStep_ = false;
    std::unique_ptr<btCollisionShape> sweepShape_;
};

}  // namespace us
