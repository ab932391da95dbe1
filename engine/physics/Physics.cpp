/*
 * Forwards the game's static physics calls to the current PhysicsWorld. Each call looks the world
 * up afresh through World(), which logs an error when there is none; the call then gives an empty
 * or false result, or does nothing. Queries first reduce their trigger option to a yes or no, so
 * the world never sees the global default. Install must therefore run before queries are of use.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace us {
namespace {

PhysicsWorld* World() {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) Log::Error("Physics query without a physics system installed");
    return w;
}

// An explicit option wins; the shared flag is read at call time and matters for UseGlobal alone,
// so changing it affects the very next query.
bool SeeTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

}  // namespace

bool Physics::queriesHitTriggers = true;

// Repeated calls are harmless: a world already in this engine is returned and no second one is
// added.
PhysicsWorld& Physics::Install(Engine& engine) {
    if (PhysicsWorld* w = engine.GetSystem<PhysicsWorld>()) return *w;
    return *engine.AddSystem<PhysicsWorld>(SystemSlot::kPhysics);
}

// Without a world, hit is left as the caller passed it, so read it only after a true result.
bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    PhysicsWorld* w = World();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, SeeTriggers(q), &hit);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    PhysicsWorld* w = World();
    return w && w->Raycast(origin, direction, maxDistance, layerMask, SeeTriggers(q), nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    if (PhysicsWorld* w = World())
        w->RaycastAll(origin, direction, maxDistance, layerMask, SeeTriggers(q), out);
    return out;
}

bool Physics::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask, QueryTriggerInteraction q) {
    // The unnormalised difference serves as direction, and its length as the range in metres. From
    // (0, 0, 0) to (0, 0, 4) the ray runs 4 m and ends at the end point.
    return Raycast(start, end - start, hit, glm::length(end - start), layerMask, q);
}

bool Physics::Linecast(Vec3 start, Vec3 end, int layerMask, QueryTriggerInteraction q) {
    return Raycast(start, end - start, glm::length(end - start), layerMask, q);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 position, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    if (PhysicsWorld* w = World()) w->OverlapSphere(position, radius, layerMask, SeeTriggers(q), out);
    return out;
}

bool Physics::CheckSphere(Vec3 position, float radius, int layerMask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    if (PhysicsWorld* w = World()) w->OverlapSphere(position, radius, layerMask, SeeTriggers(q), out, true);
    // Only whether anything was found counts here, not how many colliders the list holds.
    return !out.empty();
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction q) {
    PhysicsWorld* w = World();
    return w && w->SphereCast(origin, radius, direction, maxDistance, layerMask, SeeTriggers(q), &hit);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* w = World()) w->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = World();
    return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

Vec3 Physics::gravity() {
    PhysicsWorld* w = World();
    // Callers get ordinary downward gravity even with no world, though the error is still logged.
    return w ? w->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(Vec3 g) {
    // The world also passes the new value to its dynamic bodies that use gravity and wakes them,
    // so sleeping ones react. Without a world the value is lost, not kept for a later Install.
    if (PhysicsWorld* w = World()) w->SetGravity(g);
}

}  // namespace us
