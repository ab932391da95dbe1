#pragma once
// The navigation module's system: owns the mesh (Detour's tile cache, mesh, queries and
// crowd), bakes it when a scene has loaded (or loads the bake cached under the hash of the
// scene's static geometry), and moves agents in the animation phase, after Update.
//
// Each frame (scaled time): obstacles that moved or settled ask for carving; the tile cache
// re-bakes the tiles they touch; agents take external moves of their objects and their
// settings; the crowd plans, avoids and moves; agents write position and rotation back.
//
// Unreachable targets: the mesh keeps its islands (polygons joined by links). A destination
// on another island than the agent's (a roof, a closed yard) is replaced at once by the
// nearest point of the agent's own island, so no search ever scans the whole mesh for it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshHit.h"

namespace us {

class NavMeshAgent;
class NavMeshObstacle;

class NavigationSystem final : public EngineSystem {
public:
    // Adds the system to the engine, or returns the one there. Agents and obstacles being
    // enabled install it too.
    static NavigationSystem& Install(Engine& engine);
    // Null when none is installed or no engine exists.
    static NavigationSystem* Current();

    NavigationSystem();
    ~NavigationSystem() override;

    // Read at each build.
    NavMeshBuildSettings settings;
    // Folder of baked meshes; the app sets it to "navmesh" in its data folder. Empty: that of
    // a run without flags ($UNDEAD_SWEEP_DATA_DIR, else $XDG_DATA_HOME or ~/.local/share, then
    // undead-sweep), then "navmesh"; under tests (UNDEAD_SWEEP_TEST set) nothing is written
    // unless a folder is given.
    std::string cacheDirectory;
    // Off: every build bakes, from memory as from disk.
    bool useCache = true;

    void SceneLoaded(Scene& scene) override;
    void Animate(float dt) override;

    struct BuildReport {
        bool ok = false;
        bool fromCache = false;
        uint64_t hash = 0;
        int layers = 0;
        int polygons = 0;
        int islands = 0;
        // Gathering, baking or loading, and making the mesh.
        double milliseconds = 0;
    };
    // Bakes the mesh of the static geometry there is now, or loads the cached bake of the same
    // geometry; agents and obstacles move onto the new mesh. Logs which of the two happened.
    // A scene load calls it; so does the first frame with agents when no mesh was made yet.
    bool Build();
    // Drops the mesh (agents stay registered and wait for the next build).
    void Clear();
    bool hasMesh() const;
    const BuildReport& lastBuild() const { return report_; }
    // The folder the cache uses, or empty when the cache is off.
    std::string ResolvedCacheDirectory() const;

    // Queries (world units). See NavMesh for their meaning.
    bool SamplePosition(Vec3 position, NavMeshHit& hit, float maxDistance);
    bool Raycast(Vec3 source, Vec3 target, NavMeshHit& hit);
    bool CalculatePath(Vec3 source, Vec3 target, NavMeshPath& path);

    int agentCount() const { return int(agents_.size()); }
    int obstacleCount() const { return int(obstacles_.size()); }
    // False while carving obstacles still have tiles to re-bake.
    bool tilesUpToDate() const;

    struct Impl;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    void Add(NavMeshAgent& a);
    void Remove(NavMeshAgent& a);
    void Add(NavMeshObstacle& o);
    void Remove(NavMeshObstacle& o);
    void RequestDestination(NavMeshAgent& a);
    bool Warp(NavMeshAgent& a, Vec3 position);
    void ResetPath(NavMeshAgent& a);

    void EnterCrowd(NavMeshAgent& a);
    void LeaveCrowd(NavMeshAgent& a);
    void EnterCrowd(NavMeshObstacle& o);
    void LeaveCrowd(NavMeshObstacle& o);
    void UpdateObstacles(float dt);
    void UpdateTiles();
    void PrepareAgents(float dt);
    void FinishAgents(float dt);

    std::unique_ptr<Impl> impl_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    BuildReport report_;
    bool triedBuild_ = false;
};

}  // namespace us
