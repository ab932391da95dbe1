#pragma once
// How the navigation mesh is baked: the agent it is made for and the voxel grid. Every field
// takes part in the cache key, so changing one rebuilds the mesh.
#include <cstdint>

namespace us {

struct NavMeshBuildSettings {
    // The agent the mesh is eroded for (metres, degrees). Agents may be thinner, not wider.
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    // Voxel size across and up; finer is more exact and slower to bake.
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    // Tile edge in cells; obstacles re-bake only the tiles they touch.
    int tileSize = 64;
    float maxSimplificationError = 1.3f;
    // Smallest island kept, in cells (removes specks on props).
    int minRegionArea = 16;
    // Layers whose static colliders are walked on or around.
    int layerMask = ~0;
    // Carving obstacles that may exist at once.
    int maxObstacles = 256;
};

}  // namespace us
