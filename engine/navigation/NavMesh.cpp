/*
 * Passes navigation queries on to the current NavigationSystem, which is looked up anew on every
 * call, so no pointer is kept here. With no system installed a query logs an error, returns false
 * and leaves the caller's `hit` or `path` untouched.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavigationSystem.h"

namespace us {
namespace {

// Logs the null case itself, so callers need only short-circuit on it.
NavigationSystem* System() {
    NavigationSystem* s = NavigationSystem::Current();
    if (!s) Log::Error("Navigation query without a navigation system installed");
    return s;
}

}  // namespace

NavigationSystem& NavMesh::Install(Engine& engine) {
    return NavigationSystem::Install(engine);
}

bool NavMesh::SamplePosition(Vec3 position, NavMeshHit& hit, float maxDistance) {
    NavigationSystem* s = System();
    return s && s->SamplePosition(position, hit, maxDistance);
}

bool NavMesh::Raycast(Vec3 source, Vec3 target, NavMeshHit& hit) {
    NavigationSystem* s = System();
    return s && s->Raycast(source, target, hit);
}

bool NavMesh::CalculatePath(Vec3 source, Vec3 target, NavMeshPath& path) {
    NavigationSystem* s = System();
    return s && s->CalculatePath(source, target, path);
}

}  // namespace us
