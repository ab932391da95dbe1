#pragma once
// Base of the shapes that take part in physics and queries. A collider on an object with a
// Rigidbody, or below one, is part of that body; elsewhere it is static scenery (it still
// follows its transform if the object is moved). A trigger collider never pushes anything:
// it reports what enters, stays in and leaves it.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

class btCollisionShape;
class btCollisionObject;

namespace us {

class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // Designer values. The world notices a change of `isTrigger` or of the object's layer at
    // the next physics step; shape values (centre, sizes) are read when the collider is
    // enabled or refreshed.
    bool isTrigger = false;
    Vec3 center{0, 0, 0};

    // The body this collider is part of, if any (resolved at the last physics update).
    Rigidbody* attachedRigidbody() const;
    // Re-reads the shape values and the object's scale.
    void Refresh();
    // World position of the shape's centre.
    Vec3 WorldCenter() const;
    // The surface as world-space triangles (three points each), as navigation sees it.
    // Spheres and capsules give their bounding box.
    virtual void AppendTriangles(std::vector<Vec3>& out) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The shape centred on its local origin, at the given scale of the object.
    virtual std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const = 0;
    // Half size of the local box that bounds the unscaled shape.
    virtual Vec3 LocalHalfExtents() const = 0;
    virtual bool IsMover() const { return false; }

private:
    friend class PhysicsWorld;
    friend class ContactEvents;
    friend class CharacterMover;
    std::unique_ptr<btCollisionShape> shape_;
    // Own Bullet object when the collider is not a child of a body's shape.
    std::unique_ptr<btCollisionObject> object_;
    Rigidbody* body_ = nullptr;
    int childIndex_ = -1;
    bool registered_ = false;
    bool solidInBody_ = false;
    bool triggerSeen_ = false;
    int layerSeen_ = 0;
    Vec3 lastPos_{0, 0, 0};
    Quat lastRot_{1, 0, 0, 0};
    int stillSteps_ = 0;  // steps a trigger has stood still, up to 2 (then it sleeps)
};

}  // namespace us
