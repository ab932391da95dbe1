/*
 * Turns a scene's static geometry into a Detour mesh and moves registered agents over it. Build
 * hashes the geometry, takes a bake from memory, disk or a fresh run, and Impl makes tile cache,
 * mesh, query and crowd from it. Animate then steps the frame in a fixed order: obstacles,
 * re-baked tiles, agent input, crowd, results back to the transforms. Agents and obstacles are
 * held as plain pointers, so they must be removed before they die. A version number on the mesh
 * tells agents when to ask for their path again.
 */
#include "engine/navigation/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBake.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/TileCacheParts.h"

namespace us {
namespace {

// Slots in the crowd, shared by agents and obstacles. When they run out, addAgent returns a
// negative index and the object stays registered without a slot.
constexpr int kMaxAgents = 256;
// Widest thing the crowd avoids (agents and obstacles); sets its neighbour grid.
constexpr float kMaxAvoidRadius = 2.0f;
// Size of the query's node pool. A search that uses it up ends early with a partial path, which
// callers detect by comparing the last polygon with the goal.
constexpr int kQueryNodes = 2048;
constexpr int kMaxPathPolys = 256;
// One call of the tile cache's update rebuilds at most one tile, so this bounds the re-baking done
// in a frame.
constexpr int kTileUpdatesPerFrame = 4;
// Half size of the box in which a point is looked for on the mesh.
constexpr float kSampleExtents[3] = {2.0f, 4.0f, 2.0f};
// Boxes in which the nearest point of an island is looked for, growing.
constexpr float kIslandSearch[] = {2.0f, 8.0f, 32.0f, 128.0f};
// Stands for a remaining distance that is not known yet, and for "nothing found" in nearest-point
// searches.
constexpr float kInf = std::numeric_limits<float>::infinity();
// The base set of steering features, restored every frame in PrepareAgents before avoidance is
// taken out for agents close to their goal.
constexpr unsigned char kAgentFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                                      DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
// Closer than this to where it should halt, an agent has arrived.
constexpr float kArrived = 0.01f;

// Detour objects come from its own allocator, so unique_ptr must hand them back through the
// matching free function instead of delete.
struct MeshDel {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct CacheDel {
    void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
};
struct QueryDel {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdDel {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// Rounds up to a power of two by smearing the highest set bit downwards: 100 becomes 99, then 127,
// then 128. The decrement first lets exact powers map to themselves. Zero wraps round and gives 0.
unsigned NextPow2(unsigned v) {
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// Rounds down: 128 gives 7, 100 gives 6, and both 0 and 1 give 0. Exact for the powers of two that
// NextPow2 returns.
unsigned Log2(unsigned v) {
    unsigned r = 0;
    while (v >>= 1)
        ++r;
    return r;
}

Vec3 V(const float* p) {
    return Vec3(p[0], p[1], p[2]);
}

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// True while the crowd is still working out a route. No target, a valid one and a failed one all
// count as settled, so FinishAgents must test for failure separately.
bool Pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Keeps the newest bakes; a level edited often would otherwise leave one file per edit.
void PruneCache(const std::string& dir) {
    // Counts files of every scene together, since the names differ only by hash.
    constexpr size_t kKeep = 32;
    // With an error code, a directory that cannot be opened yields an empty listing and a failed
    // removal is passed over; tidying up must not stop the game.
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // The prefix and extension test leaves foreign files in the directory alone.
        if (name.rfind("navmesh-", 0) == 0 && e.path().extension() == ".bin")
            files.emplace_back(e.last_write_time(ec), e.path());
    }
    if (files.size() <= kKeep) return;
    // Newest first, so everything from index kKeep onwards is the oldest part.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = kKeep; i < files.size(); ++i)
        std::filesystem::remove(files[i].second, ec);
}

}  // namespace

// Owns the Detour objects. Compressed layers live in the tile cache, the mesh is made from them,
// and query and crowd both work on that mesh.
struct NavigationSystem::Impl {
    // The tile cache keeps pointers to the compressor, allocator and mesh process, so these are
    // declared before it and are destroyed after it.
    nav::RunLengthCompressor compressor;
    dtTileCacheAlloc alloc;
    nav::WalkableFlags process;
    std::unique_ptr<dtTileCache, CacheDel> cache;
    std::unique_ptr<dtNavMesh, MeshDel> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDel> query;
    std::unique_ptr<dtCrowd, CrowdDel> crowd;
    dtQueryFilter filter;
    std::unique_ptr<NavMeshBake> bake;  // the last one, reused when the geometry comes back

    // Island number of each polygon in one mesh tile, indexed by polygon. The salt records which
    // generation of the tile was counted.
    struct TileIslands {
        unsigned salt = 0;
        std::vector<uint32_t> ids;
    };
    std::vector<TileIslands> islands;
    int islandCount = 0;
    // Set when a hole is added or lifted and cleared once the tile cache has caught up. While it
    // is set, some island numbers may be unknown.
    bool tilesDirty = false;
    // Bumped whenever the mesh's polygons change, so agents know to re-resolve.
    int version = 1;

    // Queries accept only polygons that carry the walk flag. The crowd has filters of its own, so
    // Make sets the same flag there.
    Impl() {
        filter.setIncludeFlags(nav::kWalkFlag);
        filter.setExcludeFlags(0);
    }

    // Crowd and query point into the mesh, so they go first. The bake is left alone, which lets a
    // later Build reuse it.
    void Free() {
        crowd.reset();
        query.reset();
        mesh.reset();
        cache.reset();
        islands.clear();
        islandCount = 0;
        tilesDirty = false;
    }

    // Makes the mesh, its queries and crowd from a bake; on failure leaves none.
    bool Create(const NavMeshBake& b) {
        if (Make(b)) return true;
        Free();
        return false;
    }

    // Builds in order of dependence: tile cache, mesh, tiles, query, crowd, islands. A false
    // return can leave some of these allocated; Create clears them.
    bool Make(const NavMeshBake& b) {
        Free();
        const NavMeshBuildSettings& s = b.settings;
        dtTileCacheParams tcp{};
        dtVcopy(tcp.orig, b.origin);
        tcp.cs = s.cellSize;
        tcp.ch = s.cellHeight;
        tcp.width = s.tileSize;
        tcp.height = s.tileSize;
        tcp.walkableHeight = s.agentHeight;
        tcp.walkableRadius = s.agentRadius;
        tcp.walkableClimb = s.agentMaxClimb;
        tcp.maxSimplificationError = s.maxSimplificationError;
        // Room for the full grid at the usual number of layers per tile, or for the layers
        // actually present if there are more.
        tcp.maxTiles = std::max(b.tilesX * b.tilesZ * nav::kLayersPerTile, int(b.layers.size()));
        tcp.maxObstacles = std::max(1, s.maxObstacles);
        cache.reset(dtAllocTileCache());
        if (!cache || dtStatusFailed(cache->init(&tcp, &alloc, &compressor, &process))) return false;

        // The mesh shares the cache's origin and tile size in world units, because tiles rebuilt
        // from the cache must land in the same grid cells.
        dtNavMeshParams np{};
        dtVcopy(np.orig, b.origin);
        np.tileWidth = float(s.tileSize) * s.cellSize;
        np.tileHeight = np.tileWidth;
        // Tile and polygon indices share 22 bits of a 32-bit reference, leaving ten for the salt,
        // the least Detour accepts. For 100 tiles, rounded up to 128, that is 7 bits for tiles and
        // 15 for polygons, or 32768 polygons per tile. The cap of 14 keeps at least 8 bits, or 256
        // polygons.
        unsigned tileBits = std::min(Log2(NextPow2(unsigned(tcp.maxTiles))), 14u);
        np.maxTiles = 1 << tileBits;
        np.maxPolys = 1 << (22 - tileBits);
        mesh.reset(dtAllocNavMesh());
        if (!mesh || dtStatusFailed(mesh->init(&np))) return false;

        std::vector<std::pair<int, int>> tiles;
        // The layers go into the cache even when finished mesh tiles are at hand, since carving a
        // hole rebuilds tiles from them.
        for (const NavMeshBake::Layer& l : b.layers) {
            // The cache takes over this copy and frees it with dtFree, so it must come from
            // dtAlloc. The bake keeps its own bytes for the next Create.
            auto* data = static_cast<unsigned char*>(dtAlloc(l.data.size(), DT_ALLOC_PERM));
            std::copy(l.data.begin(), l.data.end(), data);
            if (dtStatusFailed(
                    cache->addTile(data, int(l.data.size()), DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                // Ownership passes only on success; after a failure the copy is still ours.
                dtFree(data);
                return false;
            }
            tiles.emplace_back(l.tx, l.tz);
        }
        // Finished tiles are copied straight in, which skips the work of building polygons from
        // the layers.
        if (!b.meshTiles.empty()) {
            for (const auto& t : b.meshTiles) {
                auto* data = static_cast<unsigned char*>(dtAlloc(t.size(), DT_ALLOC_PERM));
                std::copy(t.begin(), t.end(), data);
                if (dtStatusFailed(mesh->addTile(data, int(t.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
                    dtFree(data);
                    return false;
                }
            }
        } else {
            // A grid cell can hold several layers, and buildNavMeshTilesAt handles all layers of a
            // cell at once. Without removing duplicates, a cell with three layers would be built
            // three times.
            std::sort(tiles.begin(), tiles.end());
            tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
            for (auto [x, z] : tiles)
                if (dtStatusFailed(cache->buildNavMeshTilesAt(x, z, mesh.get()))) return false;
        }

        query.reset(dtAllocNavMeshQuery());
        if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) return false;
        crowd.reset(dtAllocCrowd());
        if (!crowd || !crowd->init(kMaxAgents, kMaxAvoidRadius, mesh.get())) return false;
        // Filter 0 is the one agents use, because their parameters start zeroed. The same holds
        // for the avoidance settings at index 0 below.
        crowd->getEditableFilter(0)->setIncludeFlags(nav::kWalkFlag);
        // Fewer velocity samples than the library's default: ten zombies need no finer choice.
        dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
        // Each adaptive sample pattern now has 5 directions and 2 rings, refined once.
        oa.velBias = 0.5f;
        oa.adaptiveDivs = 5;
        oa.adaptiveRings = 2;
        oa.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(0, &oa);
        // Needs the complete mesh, as islands are found by following links between tiles.
        ComputeIslands();
        ++version;
        return true;
    }

    // Counts the tiles in use; a slot without a header is empty. Needs a mesh.
    int PolygonCount() const {
        int n = 0;
        const dtNavMesh* m = mesh.get();
        for (int i = 0; i < m->getMaxTiles(); ++i)
            if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
        return n;
    }

    // The tiles as made now, for the cache.
    std::vector<std::vector<uint8_t>> MeshTiles() const {
        std::vector<std::vector<uint8_t>> out;
        const dtNavMesh* m = mesh.get();
        for (int i = 0; i < m->getMaxTiles(); ++i)
            if (const dtMeshTile* t = m->getTile(i); t && t->header && t->data)
                out.emplace_back(t->data, t->data + t->dataSize);
        return out;
    }

    // Numbers the connected parts of the mesh by flood fill, so that "can A reach B" becomes a
    // comparison of two numbers instead of a search. Must run again after tiles change.
    void ComputeIslands() {
        const dtNavMesh* m = mesh.get();
        islands.assign(size_t(m->getMaxTiles()), {});
        for (int i = 0; i < m->getMaxTiles(); ++i) {
            const dtMeshTile* t = m->getTile(i);
            if (!t || !t->header) continue;
            // The whole table is sized before the fill starts, because the fill crosses into tiles
            // the outer loop has not come to yet. Zero marks a polygon as not visited.
            islands[size_t(i)].salt = t->salt;
            islands[size_t(i)].ids.assign(size_t(t->header->polyCount), 0);
        }
        uint32_t next = 0;
        std::vector<dtPolyRef> stack;
        for (int i = 0; i < m->getMaxTiles(); ++i) {
            const dtMeshTile* tile = m->getTile(i);
            if (!tile || !tile->header) continue;
            for (int ip = 0; ip < tile->header->polyCount; ++ip) {
                // Already reached from an earlier polygon, so it belongs to a known island.
                if (islands[size_t(i)].ids[size_t(ip)] != 0) continue;
                // Incremented before use, so real islands start at 1 and 0 stays free for
                // "unknown".
                islands[size_t(i)].ids[size_t(ip)] = ++next;
                // A polygon reference is the tile's base with the polygon index in its low bits.
                // An explicit stack avoids deep recursion on large meshes.
                stack.push_back(m->getPolyRefBase(tile) | dtPolyRef(ip));
                while (!stack.empty()) {
                    dtPolyRef r = stack.back();
                    stack.pop_back();
                    const dtMeshTile* t = nullptr;
                    const dtPoly* p = nullptr;
                    // The unchecked lookup is enough here: every reference on the stack comes from
                    // a tile just visited or from a live link.
                    m->getTileAndPolyByRefUnsafe(r, &t, &p);
                    for (unsigned k = p->firstLink; k != DT_NULL_LINK; k = t->links[k].next) {
                        dtPolyRef n = t->links[k].ref;
                        if (!n) continue;
                        unsigned salt, it, ipn;
                        m->decodePolyId(n, salt, it, ipn);
                        auto& ids = islands[it].ids;
                        // The number is written before the push, so a polygon enters the stack
                        // once even when several neighbours link to it.
                        if (ipn < ids.size() && ids[ipn] == 0) {
                            ids[ipn] = next;
                            stack.push_back(n);
                        }
                    }
                }
            }
        }
        islandCount = int(next);
    }

    // 0 when unknown (a tile re-baked since the islands were counted).
    uint32_t Island(dtPolyRef ref) const {
        if (!ref) return 0;
        unsigned salt, it, ip;
        mesh->decodePolyId(ref, salt, it, ip);
        // Detour changes a tile's salt when it is replaced, so a mismatch means these numbers
        // describe the old polygons. The index checks come first in effect, guarding both table
        // lookups.
        if (it >= islands.size() || islands[it].salt != salt || ip >= islands[it].ids.size()) return 0;
        return islands[it].ids[ip];
    }

    // Returns 0 and leaves `out` untouched when no walkable polygon touches the box. The library
    // reports success in that case too, hence the separate test of the reference.
    dtPolyRef Nearest(Vec3 p, const float* extents, Vec3& out) const {
        dtPolyRef ref = 0;
        float pt[3];
        if (dtStatusFailed(query->findNearestPoly(&p.x, extents, &filter, &ref, pt)) || !ref) return 0;
        out = V(pt);
        return ref;
    }

    // The nearest point of one island within a box.
    struct IslandNearest final : dtPolyQuery {
        // Set self, island and target before use. The best result survives from one call to the
        // next, so the same object can run through growing boxes.
        const Impl* self = nullptr;
        uint32_t island = 0;
        Vec3 target{0, 0, 0};
        float best = kInf;
        dtPolyRef bestRef = 0;
        Vec3 bestPos{0, 0, 0};
        // Detour hands over polygons in batches. They merely overlap the box by their bounds, so
        // the closest point on one may lie outside it.
        void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
            for (int i = 0; i < count; ++i) {
                // Polygons with an unknown island give 0 and are skipped, since the search starts
                // from an island that is not 0.
                if (self->Island(refs[i]) != island) continue;
                float c[3];
                if (dtStatusFailed(self->query->closestPointOnPoly(refs[i], &target.x, c, nullptr))) continue;
                float d = glm::distance(V(c), target);
                if (d < best) {
                    best = d;
                    bestRef = refs[i];
                    bestPos = V(c);
                }
            }
        }
    };

    // Moves a point on the mesh at least `r` away from its edges where there is room. The
    // crowd keeps agents a radius clear of edges, so a goal on an edge is never reached.
    // `asked` is the point the caller wanted: off the mesh, the way from it leads inwards.
    void Inset(dtPolyRef& ref, Vec3& pos, float r, Vec3 asked) const {
        // The second pass measures again from the new spot, because stepping away from one edge
        // can bring another within `r`, as in a corner.
        for (int pass = 0; pass < 2; ++pass) {
            float dist = r, hp[3], hn[3];
            if (dtStatusFailed(query->findDistanceToWall(ref, &pos.x, r, &filter, &dist, hp, hn)) ||
                dist >= r)
                return;
            // The normal points from the wall towards the position, so following it leads away
            // from the edge.
            Vec3 in = V(hn);
            if (dist < 1e-3f) {
                // On the edge itself the wall gives no direction.
                in = pos - asked;
                in.y = 0;
                if (glm::length(in) < 1e-3f) return;
                in = glm::normalize(in);
            }
            // Covers the missing clearance plus a centimetre: with r 0.5 and the wall 0.2 away it
            // moves 0.31 and ends 0.51 clear.
            Vec3 to = pos + in * (r - dist + 0.01f);
            dtPolyRef visited[16];
            int n = 0;
            float res[3];
            // Slides along the mesh and stops at its edges, so in a narrow place the point ends
            // with less clearance but still on the mesh. The last visited polygon is the one it
            // ends on.
            if (dtStatusFailed(query->moveAlongSurface(ref, &pos.x, &to.x, &filter, res, visited, &n, 16)) ||
                n == 0)
                return;
            ref = visited[n - 1];
            pos = V(res);
            // The slide does not settle the height on the surface, so that is looked up for the
            // final polygon.
            float h;
            if (dtStatusSucceed(query->getPolyHeight(ref, res, &h))) pos.y = h;
        }
    }

    enum class Reach { None, Full, Partial };
    // Where a path from `startRef` towards `target` should end: the target's spot on the mesh
    // when it lies on the start's island, else the nearest spot of that island.
    Reach Resolve(dtPolyRef startRef, Vec3 startPos, Vec3 target, dtPolyRef& outRef, Vec3& outPos) const {
        Vec3 tpos;
        dtPolyRef tref = Nearest(target, kSampleExtents, tpos);
        uint32_t island = Island(startRef);
        // Unknown islands are given the benefit of the doubt, as a tile may just have been
        // re-baked. Without a start polygon, a target on the mesh is accepted as it is.
        if (tref && (!startRef || island == 0 || Island(tref) == island || Island(tref) == 0)) {
            outRef = tref;
            outPos = tpos;
            return Reach::Full;
        }
        if (!startRef) return Reach::None;
        if (island != 0) {
            IslandNearest q;
            q.self = this;
            q.island = island;
            q.target = target;
            // Stops growing once the best spot is within the half size, since anything nearer
            // would have been inside the box. With a box of 8, a spot 9.5 away near a corner is
            // not final: one 8.5 away could lie just outside, so the box of 32 is tried.
            for (float r : kIslandSearch) {
                float ext[3] = {r, r, r};
                query->queryPolygons(&target.x, ext, &filter, &q);
                // A point beyond the box's half size may not be the nearest yet.
                if (q.bestRef && q.best <= r) break;
            }
            if (q.bestRef) {
                outRef = q.bestRef;
                outPos = q.bestPos;
                return Reach::Partial;
            }
        }
        // Far from everything of the island: a bounded search from the start.
        dtPolyRef path[kMaxPathPolys];
        int n = 0;
        // With no target polygon the start stands in for it, and the path is that single polygon.
        // Otherwise an unreachable target yields a path to the polygon the search found closest to
        // it.
        dtStatus st = query->findPath(startRef, tref ? tref : startRef, &startPos.x, &target.x, &filter, path,
                                      &n, kMaxPathPolys);
        if (dtStatusFailed(st) || n == 0) return Reach::None;
        float c[3];
        // The end is pulled to the spot on the last polygon that lies closest to the target.
        query->closestPointOnPoly(path[n - 1], &target.x, c, nullptr);
        outRef = path[n - 1];
        outPos = V(c);
        return Reach::Partial;
    }
};

// ---- installation ----

NavigationSystem& NavigationSystem::Install(Engine& engine) {
    if (NavigationSystem* s = engine.GetSystem<NavigationSystem>()) return *s;
    return *engine.AddSystem<NavigationSystem>(SystemSlot::kNavigation);
}

// Null when there is no engine or the system was never installed, which callers in destructors and
// OnDisable rely on.
NavigationSystem* NavigationSystem::Current() {
    return Engine::Exists() ? Engine::Get().GetSystem<NavigationSystem>() : nullptr;
}

NavigationSystem::NavigationSystem() : impl_(std::make_unique<Impl>()) {}

// Components can outlive the system. Clearing their marks keeps them from using crowd slots and
// hole references that no longer exist.
NavigationSystem::~NavigationSystem() {
    for (NavMeshAgent* a : agents_) {
        a->registered_ = false;
        a->crowdIndex_ = -1;
    }
    for (NavMeshObstacle* o : obstacles_) {
        o->registered_ = false;
        o->crowdIndex_ = -1;
        o->carved_ = false;
    }
}

bool NavigationSystem::hasMesh() const {
    return impl_->mesh != nullptr;
}

bool NavigationSystem::tilesUpToDate() const {
    return !impl_->tilesDirty;
}

// An empty result means no disk cache. The first match wins: an explicit directory, then the test
// switch that turns the disk off, the data directory variable, the XDG folder and last the home
// folder.
std::string NavigationSystem::ResolvedCacheDirectory() const {
    if (!useCache) return {};
    if (!cacheDirectory.empty()) return cacheDirectory;
    // Being set is enough, whatever the value. An explicit cacheDirectory has already been
    // returned by now, so tests can still name one.
    if (std::getenv("UNDEAD_SWEEP_TEST")) return {};
    if (const char* d = std::getenv("UNDEAD_SWEEP_DATA_DIR"); d && *d) return std::string(d) + "/navmesh";
    // As the game's data folder: relative XDG values do not count.
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && d[0] == '/')
        return std::string(d) + "/undead-sweep/navmesh";
    if (const char* d = std::getenv("HOME"); d && *d)
        return std::string(d) + "/.local/share/undead-sweep/navmesh";
    return {};
}

// ---- building ----

void NavigationSystem::SceneLoaded(Scene&) {
    Build();
}

// Crowd slots and hole references belong to the objects about to be freed, so they are reset along
// with them. Registration stays, and Build uses it to put everyone back into the new crowd.
void NavigationSystem::Clear() {
    for (NavMeshAgent* a : agents_)
        a->crowdIndex_ = -1;
    for (NavMeshObstacle* o : obstacles_) {
        o->crowdIndex_ = -1;
        o->carved_ = false;
        o->carveRef_ = 0;
    }
    impl_->Free();
}

// Replaces the current mesh with one for the scene as it stands. Returns false and leaves no mesh
// when there is nothing walkable or the Detour objects cannot be made.
bool NavigationSystem::Build() {
    auto t0 = std::chrono::steady_clock::now();
    // Set before any work, so a scene without a mesh is not baked again by every query or frame,
    // and the RequestDestination calls made from here cannot start another build.
    triedBuild_ = true;
    NavMeshGeometry geometry = NavMeshGeometry::Gather(settings);
    uint64_t hash = geometry.Hash(settings);
    report_ = {};
    report_.hash = hash;

    char name[40];
    // Sixteen hex digits with the prefix and extension make 28 characters, which fit the buffer
    // with the terminator.
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(hash));
    std::string dir = ResolvedCacheDirectory();
    std::string file = dir.empty() ? std::string() : dir + "/" + name;

    std::unique_ptr<NavMeshBake> bake;
    // The bake in memory is tried before the disk. It is moved out here and goes back into impl_
    // only if the build succeeds.
    if (useCache && impl_->bake && impl_->bake->hash == hash) {
        bake = std::move(impl_->bake);
        report_.fromCache = true;
    } else if (!file.empty()) {
        // The expected hash goes along, and a null result falls through to a fresh bake.
        bake = NavMeshBake::Load(file, hash);
        report_.fromCache = bake != nullptr;
    }
    if (!bake && geometry.triangleCount() > 0) bake = NavMeshBake::Build(geometry, settings, hash);

    // The old mesh goes only now, after gathering and baking, and before Create makes the new one.
    Clear();
    if (bake && report_.fromCache && !impl_->Create(*bake)) {
        Log::Warning("Navigation cache unusable, baking again: " + file);
        report_.fromCache = false;
        // A cached bake that Detour will not accept is replaced by a fresh one, and the next
        // condition runs Create on that.
        bake = NavMeshBake::Build(geometry, settings, hash);
    }
    // If the cached bake already produced a mesh, the short circuit skips a second Create.
    if (!bake || bake->layers.empty() || (!impl_->mesh && !impl_->Create(*bake))) {
        impl_->Free();
        // Menus and other flat scenes have no scenery: not worth a warning.
        if (geometry.triangleCount() == 0)
            Log::Info("Navigation mesh: none, the scene has no static geometry");
        else
            Log::Warning("Navigation mesh not built: nothing walkable");
        return false;
    }
    // A bake without mesh tiles gets them from the mesh just made. This has to come before
    // obstacles carve, or their holes would be saved as part of the scenery.
    if (bake->meshTiles.empty()) {
        bake->meshTiles = impl_->MeshTiles();
        if (!file.empty() && bake->Save(file)) PruneCache(dir);
    }
    report_.ok = true;
    report_.layers = int(bake->layers.size());
    report_.polygons = impl_->PolygonCount();
    report_.islands = impl_->islandCount;
    impl_->bake = std::move(bake);
    // Clear took away every slot, so all registered agents join the new crowd, and those with a
    // standing request ask for their path again.
    for (NavMeshAgent* a : agents_)
        EnterCrowd(*a);
    for (NavMeshObstacle* o : obstacles_)
        EnterCrowd(*o);
    report_.milliseconds = MsSince(t0);

    char line[200];
    std::snprintf(line, sizeof line, "Navigation mesh %s in %.1f ms (%d layers, %d polygons, %d islands)%s%s",
                  report_.fromCache ? "loaded from cache" : "built", report_.milliseconds, report_.layers,
                  report_.polygons, report_.islands,
                  (!report_.fromCache && !file.empty()) ? "; cached as " : "",
                  (!report_.fromCache && !file.empty()) ? name : "");
    Log::Info(line);
    return true;
}

// ---- frame ----

void NavigationSystem::Animate(float dt) {
    if (!impl_->mesh) {
        // Scenes made in place (tests, tools) get a mesh when the first agent needs one.
        if (triedBuild_ || (agents_.empty() && obstacles_.empty())) return;
        if (!Build()) return;
    }
    UpdateObstacles(dt);
    UpdateTiles();
    PrepareAgents(dt);
    // With a zero time step the crowd stands still, but agents moved from outside are still picked
    // up and written back.
    if (dt > 0) impl_->crowd->update(dt, nullptr);
    FinishAgents(dt);
}

// Measures how each obstacle moved, passes that to its crowd slot, and adds or lifts its hole.
// Changes to holes are just queued here; UpdateTiles carries them out.
void NavigationSystem::UpdateObstacles(float dt) {
    dtTileCache& cache = *impl_->cache;
    // Taken from the bake, not the current settings, since the hole must match the clearance the
    // mesh was made with.
    const float pad = impl_->bake->settings.agentRadius;
    for (NavMeshObstacle* o : obstacles_) {
        Transform* t = o->transform();
        Vec3 pos = t->TransformPoint(o->center);
        // Absolute values keep sizes positive on mirrored objects.
        Vec3 scale = glm::abs(t->lossyScale());
        // The first sighting seeds the history, so an obstacle that has just appeared has zero
        // velocity instead of a jump from the origin.
        if (!o->seen_) {
            o->lastPos_ = o->stillAt_ = pos;
            o->seen_ = true;
        }
        o->velocity_ = dt > 0 ? (pos - o->lastPos_) / dt : Vec3(0);
        o->lastPos_ = pos;
        float halfHeight = (o->shape == NavMeshObstacle::Shape::Box ? o->size.y : o->height) * scale.y * 0.5f;
        // The slot is overwritten from the transform, so neighbours steer round the obstacle's
        // real place and speed. The crowd measures from the feet, hence half the height down.
        if (o->crowdIndex_ >= 0) {
            dtCrowdAgent* ag = impl_->crowd->getEditableAgent(o->crowdIndex_);
            Vec3 feet(pos.x, pos.y - halfHeight, pos.z);
            dtVcopy(ag->npos, &feet.x);
            dtVcopy(ag->vel, &o->velocity_.x);
            dtVcopy(ag->nvel, &o->velocity_.x);
            dtVcopy(ag->dvel, &o->velocity_.x);
        }

        // Compared with the place where it last came to rest, not with the last frame, so slow
        // drift adds up. At 0.03 per frame and a threshold of 0.1, the fourth frame resets the
        // timer.
        if (glm::distance(pos, o->stillAt_) > o->carvingMoveThreshold) {
            o->stillAt_ = pos;
            o->stillFor_ = 0;
        } else {
            o->stillFor_ += dt;
        }
        // The hole goes when carving is switched off or the obstacle has left the spot. If the
        // cache refuses the request, the marks stay and it is tried again next frame.
        if (o->carved_ && (!o->carving || glm::distance(pos, o->carvedAt_) > o->carvingMoveThreshold)) {
            if (dtStatusSucceed(cache.removeObstacle(o->carveRef_))) {
                o->carved_ = false;
                o->carveRef_ = 0;
                impl_->tilesDirty = true;
            }
        }
        // Checked after the lifting above, so an obstacle that carves while moving can have its
        // old hole lifted and a new one asked for in the same frame.
        bool want = o->carving && (!o->carveOnlyStationary || o->stillFor_ >= o->carvingTimeToStationary);
        if (want && !o->carved_) {
            dtObstacleRef ref = 0;
            dtStatus st;
            if (o->shape == NavMeshObstacle::Shape::Capsule) {
                // A cylinder is given by the centre of its base, whereas the box below is given by
                // its own centre and half sizes.
                Vec3 bottom(pos.x, pos.y - halfHeight, pos.z);
                float r = o->radius * std::max(scale.x, scale.z) + pad;
                st = cache.addObstacle(&bottom.x, r, halfHeight * 2, &ref);
            } else {
                // Widened by the agent radius sideways only: the mesh describes where an agent's
                // centre may go, and the height needs no such margin.
                Vec3 half = o->size * scale * 0.5f + Vec3(pad, 0, pad);
                Vec3 f = t->forward();
                st = cache.addBoxObstacle(&pos.x, &half.x, std::atan2(f.x, f.z), &ref);
            }
            // On failure nothing is marked, so the request is repeated next frame while the
            // obstacle still wants to carve.
            if (dtStatusSucceed(st)) {
                o->carved_ = true;
                o->carveRef_ = ref;
                o->carvedAt_ = pos;
                impl_->tilesDirty = true;
            }
        }
    }
}

// Spreads re-baking over frames. If a hole touches ten tiles, they take three frames, with four,
// four and two updates.
void NavigationSystem::UpdateTiles() {
    if (!impl_->tilesDirty) return;
    bool upToDate = false;
    for (int i = 0; i < kTileUpdatesPerFrame && !upToDate; ++i)
        impl_->cache->update(0, impl_->mesh.get(), &upToDate);
    // Islands and version wait until the last tile is done, so agents ask for new paths once per
    // change and not after each tile.
    if (!upToDate) return;
    impl_->tilesDirty = false;
    impl_->ComputeIslands();
    ++impl_->version;
}

// Safe to call without a crowd or twice: it does nothing then, and Build calls it again when a
// crowd exists.
void NavigationSystem::EnterCrowd(NavMeshAgent& a) {
    if (!impl_->crowd || a.crowdIndex_ >= 0) return;
    // The crowd works with the point on the ground, so the offset of the object's origin is taken
    // off here and put back in FinishAgents.
    Vec3 feet = a.transform()->position() - Vec3(0, a.baseOffset, 0);
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = a.speed;
    // How far the agent looks for neighbours and walls, and how far ahead it shortens its path,
    // both grow with its radius.
    p.collisionQueryRange = a.radius * 12.0f;
    p.pathOptimizationRange = a.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = kAgentFlags;
    p.userData = &a;
    a.crowdIndex_ = impl_->crowd->addAgent(&feet.x, &p);
    if (a.crowdIndex_ < 0) {
        Log::Warning("Navigation crowd is full; agent on '" + a.gameObject()->name + "' stands still");
        return;
    }
    const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
    // addAgent looks for the mesh near the feet. If it finds none, the agent still gets a slot,
    // but in an invalid state until a Warp puts it on the mesh.
    a.onMesh_ = ag->state == DT_CROWDAGENT_STATE_WALKING;
    a.nextPosition_ = V(ag->npos);
    a.steeringTarget_ = a.nextPosition_;
    // The place as last known to this system. PrepareAgents compares the transform with it to
    // notice that something else moved the object.
    a.written_ = feet;
    a.meshVersion_ = impl_->version;
    // A destination asked for before there was a crowd is taken up now.
    if (a.wantsPath_) RequestDestination(a);
}

// Leaves wantsPath_ as it is, so an agent that enters a crowd again resumes its request.
void NavigationSystem::LeaveCrowd(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.velocity_ = a.desiredVelocity_ = Vec3(0);
    a.pathPending_ = false;
}

void NavigationSystem::EnterCrowd(NavMeshObstacle& o) {
    if (!impl_->crowd || o.crowdIndex_ >= 0) return;
    Transform* t = o.transform();
    Vec3 scale = glm::abs(t->lossyScale());
    Vec3 pos = t->TransformPoint(o.center);
    dtCrowdAgentParams p{};
    if (o.shape == NavMeshObstacle::Shape::Capsule) {
        p.radius = o.radius * std::max(scale.x, scale.z);
        p.height = o.height * scale.y;
    } else {
        // Avoidance knows circles only, so a box gets the circle round its corners: a 2 by 1
        // footprint has a radius of about 1.12.
        p.radius = 0.5f * glm::length(Vec2(o.size.x * scale.x, o.size.z * scale.z));
        p.height = o.size.y * scale.y;
    }
    // The crowd's neighbour grid is laid out for this radius, so larger things are cut down to it:
    // a 4 by 2 box would need 2.24 and gets 2. Its carved hole keeps the full size.
    p.radius = std::min(p.radius, kMaxAvoidRadius);
    p.collisionQueryRange = p.radius * 4.0f;
    p.pathOptimizationRange = p.radius * 4.0f;
    // Stands where it is told, and neither steers nor accelerates by itself.
    p.updateFlags = 0;
    p.userData = &o;
    Vec3 feet(pos.x, pos.y - p.height * 0.5f, pos.z);
    // A full crowd is tolerated without a message: agents will not steer round the obstacle, but
    // carving does not depend on the slot.
    o.crowdIndex_ = impl_->crowd->addAgent(&feet.x, &p);
}

// Gives up the slot and asks for the hole to be lifted. Marking tiles dirty makes the coming
// frames fill it in.
void NavigationSystem::LeaveCrowd(NavMeshObstacle& o) {
    if (o.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(o.crowdIndex_);
    o.crowdIndex_ = -1;
    if (o.carved_ && impl_->cache && dtStatusSucceed(impl_->cache->removeObstacle(o.carveRef_)))
        impl_->tilesDirty = true;
    o.carved_ = false;
    o.carveRef_ = 0;
}

void NavigationSystem::Add(NavMeshAgent& a) {
    // Guards against a second entry in the list, which would update the agent twice a frame.
    if (a.registered_) return;
    a.registered_ = true;
    agents_.push_back(&a);
    EnterCrowd(a);
}

void NavigationSystem::Remove(NavMeshAgent& a) {
    if (!a.registered_) return;
    // Must come before the pointer is dropped, while the slot index is still known.
    LeaveCrowd(a);
    a.registered_ = false;
    std::erase(agents_, &a);
}

void NavigationSystem::Add(NavMeshObstacle& o) {
    if (o.registered_) return;
    o.registered_ = true;
    // Forgets the old position, so a move made while the obstacle was disabled does not show up as
    // a huge velocity.
    o.seen_ = false;
    obstacles_.push_back(&o);
    EnterCrowd(o);
}

void NavigationSystem::Remove(NavMeshObstacle& o) {
    if (!o.registered_) return;
    LeaveCrowd(o);
    o.registered_ = false;
    std::erase(obstacles_, &o);
}

// ---- agents ----

void NavigationSystem::RequestDestination(NavMeshAgent& a) {
    if (!impl_->mesh && !triedBuild_) Build();
    // Noted even if the request fails below, so PrepareAgents does not repeat it every frame on an
    // unchanged mesh.
    a.meshVersion_ = impl_->version;
    if (!impl_->crowd || a.crowdIndex_ < 0) return;
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.crowdIndex_);
    dtPolyRef ref = 0;
    Vec3 pos;
    Impl::Reach r = Impl::Reach::None;
    // An agent off the mesh has no start polygon to search from, so its request ends as invalid.
    if (ag->state == DT_CROWDAGENT_STATE_WALKING)
        r = impl_->Resolve(ag->corridor.getFirstPoly(), V(ag->npos), a.request_, ref, pos);
    // Moves the goal a radius in from the edge, where the crowd lets the agent's centre stand.
    if (r != Impl::Reach::None) impl_->Inset(ref, pos, a.radius, a.request_);
    if (r == Impl::Reach::None) {
        impl_->crowd->resetMoveTarget(a.crowdIndex_);
        a.hasPath_ = a.pathPending_ = false;
        a.pathStatus_ = NavMeshPathStatus::PathInvalid;
        return;
    }
    impl_->crowd->requestMoveTarget(a.crowdIndex_, ref, &pos.x);
    // The adjusted goal, which can differ from request_ after snapping, insetting or a partial
    // result.
    a.destination_ = pos;
    a.hasPath_ = a.pathPending_ = true;
    // Unknown until the route is ready. Infinity keeps a caller that tests for arrival from seeing
    // the old distance and stopping at once.
    a.remainingDistance_ = kInf;
    a.pathStatus_ = r == Impl::Reach::Full ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
}

// Dropping wantsPath_ too keeps a change of the mesh from bringing the old destination back.
void NavigationSystem::ResetPath(NavMeshAgent& a) {
    a.wantsPath_ = false;
    a.hasPath_ = a.pathPending_ = false;
    a.remainingDistance_ = 0;
    if (impl_->crowd && a.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(a.crowdIndex_);
}

// Places the agent at the nearest mesh point in the sample box. Returns false and changes nothing
// if there is none or the agent has no slot.
bool NavigationSystem::Warp(NavMeshAgent& a, Vec3 position) {
    if (!impl_->crowd || a.crowdIndex_ < 0) return false;
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.crowdIndex_);
    Vec3 p;
    dtPolyRef ref = impl_->Nearest(position, kSampleExtents, p);
    if (!ref) return false;
    // Corridor and boundary describe the surroundings of the old place, and the velocities its
    // motion there; kept, they would steer the agent by walls and a path it has left.
    ag->corridor.reset(ref, &p.x);
    ag->boundary.reset();
    dtVcopy(ag->npos, &p.x);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    a.onMesh_ = true;
    a.nextPosition_ = p;
    if (a.updatePosition) a.transform()->SetPosition(p + Vec3(0, a.baseOffset, 0));
    // Read back from the transform, so it is right as well when updatePosition is off and the
    // object was not moved.
    a.written_ = a.transform()->position() - Vec3(0, a.baseOffset, 0);
    // Resetting the corridor lost the route, so a standing request is made again from here.
    if (a.wantsPath_) RequestDestination(a);
    return true;
}

// Brings outside changes into the crowd before its step: moved transforms, a changed mesh and this
// frame's speed limit.
void NavigationSystem::PrepareAgents(float) {
    dtCrowd& crowd = *impl_->crowd;
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = crowd.getEditableAgent(a->crowdIndex_);
        // The object was moved by something else (a spawn, a character mover): follow it.
        Vec3 feet = a->transform()->position() - Vec3(0, a->baseOffset, 0);
        if (glm::distance(feet, a->written_) > 1e-3f) {
            // A short push slides the corridor along, which keeps the route. From two units on, or
            // off the mesh, the agent is set down anew by Warp.
            if (ag->state == DT_CROWDAGENT_STATE_WALKING && glm::distance(feet, V(ag->npos)) < 2.0f) {
                ag->corridor.movePosition(&feet.x, impl_->query.get(), &impl_->filter);
                dtVcopy(ag->npos, ag->corridor.getPos());
                a->written_ = feet;
            } else {
                Warp(*a, feet);
                a->written_ = feet;
            }
        }
        // Polygons the route used may be gone after a re-bake, so the destination is resolved
        // again on the new mesh.
        if (a->autoRepath && a->wantsPath_ && a->meshVersion_ != impl_->version) RequestDestination(*a);

        float limit = a->speed;
        if (a->stopped_ || !a->hasPath_) {
            limit = 0;
        } else if (!a->pathPending_) {
            // The braking speed follows v = sqrt(2 * a * d): with acceleration 8 and 1 left to go,
            // the limit is 4. A waiting path skips this and keeps full speed, as its distance is
            // unknown.
            float left = a->remainingDistance_ - a->stoppingDistance;
            if (left <= kArrived)
                limit = 0;
            else if (a->autoBraking)
                limit = std::min(limit, std::sqrt(2.0f * std::max(a->acceleration, 0.0f) * left));
            // The crowd scales speed by distance / (2 radius) near the goal, which only ever
            // approaches it; undo that so the braking above decides alone.
            float slow = 2.0f * a->radius;
            // With radius 0.5 the slow zone is 1 wide. At 0.25 from the goal the crowd would scale
            // by 0.25, so the limit is raised fourfold. The floor of 2 percent caps the factor at
            // 50 and avoids dividing by zero.
            if (a->remainingDistance_ < slow) limit *= slow / std::max(a->remainingDistance_, slow * 0.02f);
        }
        // Starts from the current parameters, so what is not set below, such as userData and
        // separation weight, is carried over.
        dtCrowdAgentParams p = ag->params;
        // On the last metre or so the avoidance shies from edges the goal lies beside and
        // halts the agent short of it; collisions still keep agents apart there.
        bool approach = !a->pathPending_ && a->remainingDistance_ < a->stoppingDistance + 4.0f * a->radius;
        p.updateFlags = kAgentFlags;
        // With radius 0.5 and no stopping distance this applies within 2 of the goal.
        if (approach) p.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
        p.radius = a->radius;
        p.height = a->height;
        p.maxAcceleration = std::max(a->acceleration, 0.0f);
        p.maxSpeed = std::max(limit, 0.0f);
        p.collisionQueryRange = a->radius * 12.0f;
        p.pathOptimizationRange = a->radius * 30.0f;
        crowd.updateAgentParameters(a->crowdIndex_, &p);
    }
}

// Copies the crowd's results to the agents and their transforms, after the step.
void NavigationSystem::FinishAgents(float dt) {
    dtCrowd& crowd = *impl_->crowd;
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd.getAgent(a->crowdIndex_);
        Vec3 npos = V(ag->npos);
        a->onMesh_ = ag->state == DT_CROWDAGENT_STATE_WALKING;
        a->nextPosition_ = npos;
        a->velocity_ = V(ag->vel);
        a->desiredVelocity_ = V(ag->dvel);
        a->pathPending_ = Pending(ag->targetState);
        // The crowd gave up on the target, which overrides the status set when the path was asked
        // for.
        if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            a->hasPath_ = false;
            a->pathStatus_ = NavMeshPathStatus::PathInvalid;
        }
        if (!a->hasPath_) {
            a->steeringTarget_ = npos;
            a->remainingDistance_ = 0;
        } else if (a->pathPending_) {
            a->steeringTarget_ = a->destination_;
            a->remainingDistance_ = kInf;
        } else if (ag->ncorners > 0) {
            a->steeringTarget_ = V(ag->cornerVerts);
            float d = 0;
            Vec3 from = npos;
            // Adds up the legs from the agent through the visible corners. With legs of 3 and 4
            // and the goal another 5 beyond the last corner, the distance is 12.
            for (int i = 0; i < ag->ncorners; ++i) {
                Vec3 c = V(&ag->cornerVerts[i * 3]);
                d += glm::distance(from, c);
                from = c;
            }
            // Beyond the corners the crowd looks ahead to, the straight line is a lower bound.
            if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
                d += glm::distance(from, a->destination_);
            a->remainingDistance_ = d;
        } else {
            // A settled path without corners, so the straight line to the goal is used.
            a->steeringTarget_ = a->destination_;
            a->remainingDistance_ = glm::distance(npos, a->destination_);
        }

        Transform* t = a->transform();
        // With updatePosition off the object stays put, and its owner can move it using
        // nextPosition_ or the velocity.
        if (a->updatePosition) t->SetPosition(npos + Vec3(0, a->baseOffset, 0));
        if (a->updateRotation && dt > 0) {
            // Height is left out so agents stay upright on slopes. Below 0.1 the direction is too
            // uncertain, and turning towards it would make a halting agent twitch.
            Vec3 flat(a->velocity_.x, 0, a->velocity_.z);
            if (glm::length(flat) > 0.1f)
                t->SetRotation(
                    math::RotateTowards(t->rotation(), math::LookRotation(flat), a->angularSpeed * dt));
        }
        // Taken after the write, so the next PrepareAgents sees a difference only if something
        // else moved the object.
        a->written_ = t->position() - Vec3(0, a->baseOffset, 0);
    }
}

// ---- queries ----

bool NavigationSystem::SamplePosition(Vec3 position, NavMeshHit& hit, float maxDistance) {
    hit = {};
    if (!impl_->mesh && !triedBuild_) Build();
    if (!impl_->query || maxDistance <= 0) return false;
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    Vec3 p;
    if (!impl_->Nearest(position, ext, p)) return false;
    float d = glm::distance(p, position);
    // The search box reaches further at its corners than the allowed distance: for 1 a spot could
    // be 1.7 away, and is turned down here.
    if (d > maxDistance) return false;
    hit.position = p;
    hit.distance = d;
    hit.hit = true;
    return true;
}

// Walks a straight line over the mesh and returns true if it is blocked, false if the target is in
// sight. `hit` is filled in both cases once there is a mesh.
bool NavigationSystem::Raycast(Vec3 source, Vec3 target, NavMeshHit& hit) {
    hit = {};
    if (!impl_->mesh && !triedBuild_) Build();
    if (!impl_->query) return false;
    Vec3 start;
    dtPolyRef ref = impl_->Nearest(source, kSampleExtents, start);
    // A source off the mesh counts as blocked on the spot, with distance 0 and no normal.
    if (!ref) {
        hit.position = source;
        hit.hit = true;
        return true;
    }
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef polys[64];
    int n = 0;
    impl_->query->raycast(ref, &start.x, &target.x, &impl_->filter, &t, normal, polys, &n, 64);
    // The library returns the fraction of the way to the wall, or a huge number if no wall was
    // met.
    if (t >= 1.0f) {
        hit.position = target;
        // The walk ignores height, so the end is put on the surface of the last polygon crossed.
        if (n > 0) {
            float h;
            if (dtStatusSucceed(impl_->query->getPolyHeight(polys[n - 1], &target.x, &h))) hit.position.y = h;
        }
        hit.distance = glm::distance(start, hit.position);
        return false;
    }
    // At t 0.25, a ray of length 10 stops 2.5 from the start. The height is taken along the
    // straight line, not from the mesh.
    hit.position = start + (target - start) * t;
    hit.normal = V(normal);
    hit.distance = glm::distance(start, hit.position);
    hit.hit = true;
    return true;
}

// Computes a path at once, without an agent. True also covers partial paths, so callers must look
// at the status; on false it stays PathInvalid with no corners.
bool NavigationSystem::CalculatePath(Vec3 source, Vec3 target, NavMeshPath& path) {
    path = {};
    if (!impl_->mesh && !triedBuild_) Build();
    if (!impl_->query) return false;
    Vec3 start, end;
    dtPolyRef startRef = impl_->Nearest(source, kSampleExtents, start), endRef = 0;
    if (!startRef) return false;
    // Unlike an agent's destination, the end is not moved in from the edge.
    Impl::Reach r = impl_->Resolve(startRef, start, target, endRef, end);
    if (r == Impl::Reach::None) return false;
    dtPolyRef polys[kMaxPathPolys];
    int n = 0;
    dtStatus st =
        impl_->query->findPath(startRef, endRef, &start.x, &end.x, &impl_->filter, polys, &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    // The search may stop short when an island was unknown or a limit on nodes or polygons was
    // hit. The path then ends at the spot on its last polygon closest to the goal and counts as
    // partial.
    if (polys[n - 1] != endRef) {
        float c[3];
        impl_->query->closestPointOnPoly(polys[n - 1], &end.x, c, nullptr);
        end = V(c);
        r = Impl::Reach::Partial;
    }
    float pts[kMaxPathPolys * 3];
    int count = 0;
    // Pulls the chain of polygons tight into the turning points, including both ends.
    impl_->query->findStraightPath(&start.x, &end.x, polys, n, pts, nullptr, nullptr, &count, kMaxPathPolys);
    for (int i = 0; i < count; ++i)
        path.corners.push_back(V(&pts[i * 3]));
    path.status = r == Impl::Reach::Full ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

}  // namespace us
