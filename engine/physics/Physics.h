#pragma once
// The physics facade the game calls: installation, queries, the layer matrix and gravity.
// Queries see colliders added, enabled or disabled at once, and moved transforms from the
// next physics step on. Distances are in metres along a direction of any length;
// `layerMask` selects the layers that count.
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace us {

class Collider;
class Engine;
class PhysicsWorld;

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Every layer but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr int kAllLayers = ~0;
    // Whether queries with QueryTriggerInteraction::UseGlobal see triggers.
    static bool queriesHitTriggers;

    // Adds the physics system to the engine (once); returns it.
    static PhysicsWorld& Install(Engine& engine);

    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first, one hit each.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(Vec3 start, Vec3 end, int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere. The pointers are good for this frame.
    static std::vector<Collider*> OverlapSphere(
        Vec3 position, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vec3 position, float radius, int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the direction; colliders it starts inside may be missed.
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static Vec3 gravity();
    static void SetGravity(Vec3 g);
};

}  // namespace us
