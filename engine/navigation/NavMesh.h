#pragma once
// The navigation facade the game calls: installation and queries on the current mesh.
// Positions are world points; the mesh lies at the feet of agents. Without a mesh every query
// answers false (and builds one first if the scene has not had one yet).
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshHit.h"

namespace us {

class Engine;
class NavigationSystem;

class NavMesh {
public:
    static NavigationSystem& Install(Engine& engine);
    // The point of the mesh nearest `position`, within `maxDistance` (a box of that half size);
    // false when there is none.
    static bool SamplePosition(Vec3 position, NavMeshHit& hit, float maxDistance);
    // Walks a straight line over the mesh from the point nearest `source`: true when an edge
    // stops it before `target` (`hit` says where); false when the line is clear.
    static bool Raycast(Vec3 source, Vec3 target, NavMeshHit& hit);
    // A path between the points on the mesh nearest them. Unreachable targets give a partial
    // path to the nearest reachable point, found without scanning the mesh; true unless invalid.
    static bool CalculatePath(Vec3 source, Vec3 target, NavMeshPath& path);
};

}  // namespace us
