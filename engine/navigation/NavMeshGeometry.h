#pragma once
// The static geometry a navigation mesh is baked from, gathered from the scene's colliders,
// and its content hash (the cache key). Internal to the navigation module.
#include <cstdint>
#include <vector>

#include "engine/navigation/NavMeshBuildSettings.h"

namespace us {

struct NavMeshGeometry {
    // Triangle soup, nine floats per triangle, wound to face up.
    std::vector<float> verts;
    // One area per triangle: walkable or not.
    std::vector<uint8_t> areas;
    // Unwalkable volumes: four corners (x, z pairs) and a height range.
    struct Volume {
        float xz[8];
        float ymin, ymax;
    };
    std::vector<Volume> volumes;
    // Closed convex shapes (boxes, and the bounds of spheres and capsules): their triangles,
    // as a range of the soup. Recast rasterises surfaces only, so without filling them a box
    // taller than an agent bakes a floor inside.
    struct Solid {
        int firstTriangle, triangleCount;
        float bmin[3], bmax[3];
    };
    std::vector<Solid> solids;
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};

    int triangleCount() const { return int(areas.size()); }
    // Every static collider of the scene that the settings admit, and the modifier volumes.
    static NavMeshGeometry Gather(const NavMeshBuildSettings& settings);
    // Adds one triangle (any winding); `walkable` false keeps it as a blocker only.
    void AddTriangle(const float* a, const float* b, const float* c, bool walkable, float maxSlopeDeg);
    // Covers the geometry and the settings, so equal hashes bake equal meshes.
    uint64_t Hash(const NavMeshBuildSettings& settings) const;
};

}  // namespace us
