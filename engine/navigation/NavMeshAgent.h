#pragma once
// Moves its object over the navigation mesh towards a destination, avoiding other agents and
// obstacles. The object's position is the agent's feet. Disabling the agent takes it out of
// the crowd; enabling puts it back where its object stands.
//
// Speed control: the agent accelerates at `acceleration` up to `speed`; with `autoBraking` it
// slows so as to halt at `stoppingDistance` from the end of its path, without it it keeps its
// speed and halts there sharply. Within `stoppingDistance` it stands. `isStopped` halts it
// (decelerating) but keeps the path; Resume walks on.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshHit.h"

namespace us {

class NavigationSystem;

class NavMeshAgent final : public Component {
public:
    // Designer values, read every frame.
    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    // After the mesh changes (an obstacle carves or leaves), the destination is resolved again,
    // so a target that became reachable, or stopped being so, is followed to its new nearest point.
    bool autoRepath = true;
    // Whether the agent moves its object's position and turns its yaw towards its velocity.
    // Off, the agent still simulates; moving the object by other means moves the agent along.
    bool updatePosition = true;
    bool updateRotation = true;
    // Size for avoidance (agents keep this far apart); the mesh is baked for the settings' radius.
    float radius = 0.4f;
    float height = 1.8f;
    // Height of the object's origin above the mesh.
    float baseOffset = 0.0f;

    NavMeshAgent();
    ~NavMeshAgent() override;

    // Asks for a path to the point; false when the agent is off the mesh or disabled (it
    // then heads there once enabled on the mesh). The
    // point is moved to the nearest reachable spot on the mesh when needed (`destination`
    // tells which), and the path status says whether it had to be.
    bool SetDestination(Vec3 target);
    // The destination asked for last, as resolved onto the mesh.
    Vec3 destination() const { return destination_; }
    // The next corner of the path (the destination on the last leg); the agent's own position
    // when it has no path.
    Vec3 steeringTarget() const { return steeringTarget_; }
    Vec3 velocity() const { return velocity_; }
    // The velocity the path asks for before avoidance.
    Vec3 desiredVelocity() const { return desiredVelocity_; }
    // Along the path from the agent to its end: infinite while the path is being planned, 0
    // without a path.
    float remainingDistance() const { return remainingDistance_; }
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return pathPending_; }
    NavMeshPathStatus pathStatus() const { return pathStatus_; }
    bool isOnNavMesh() const { return onMesh_; }
    // Where the simulation has the agent, whether or not it moves its object.
    Vec3 nextPosition() const { return nextPosition_; }

    bool isStopped() const { return stopped_; }
    void SetIsStopped(bool stopped) { stopped_ = stopped; }
    void Stop() { stopped_ = true; }
    void Resume() { stopped_ = false; }
    // Forgets the path; the agent halts.
    void ResetPath();
    // Moves the agent (and its object) to the point on the mesh nearest `position`, keeping
    // its destination. False when no mesh is near.
    bool Warp(Vec3 position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    int crowdIndex_ = -1;
    bool registered_ = false;
    bool wantsPath_ = false;
    Vec3 request_{0, 0, 0};
    Vec3 destination_{0, 0, 0};
    Vec3 steeringTarget_{0, 0, 0};
    Vec3 velocity_{0, 0, 0};
    Vec3 desiredVelocity_{0, 0, 0};
    Vec3 nextPosition_{0, 0, 0};
    Vec3 written_{0, 0, 0};
    float remainingDistance_ = 0;
    bool hasPath_ = false;
    bool pathPending_ = false;
    NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathInvalid;
    bool onMesh_ = false;
    bool stopped_ = false;
    int meshVersion_ = 0;
};

}  // namespace us
