/*
 * Voxelises level geometry with Recast, tile by tile, into compressed heightfield layers, and
 * stores the result in a binary cache file or reads it back. Build derives the grid from the
 * settings, sorts triangles into the tiles they can affect and has BakeTile append each tile's
 * layers to one list. Save and Load share a raw byte format, so their field order must change
 * together, along with kVersion. The hash given to Build is kept unread, and Load compares it to
 * tell whether a file still fits.
 */
#include "engine/navigation/NavMeshBake.h"

#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/TileCacheParts.h"

namespace us {
namespace {

constexpr uint32_t kMagic = 0x564e5355;  // "USNV"
// Raise this when the order, type or meaning of anything Save writes changes, the settings struct
// included; Load refuses files with another number.
constexpr uint32_t kVersion = 2;
// Layers of a tile beyond this count are left out of the bake without an error.
constexpr int kMaxLayers = 32;

// Recast's objects must be released by its own functions. With these deleters the early returns in
// BakeTile free whatever was allocated so far.
struct HeightfieldDel {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDel {
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// Height at which the vertical line through (x, z) crosses the triangle, if it does.
bool CrossingHeight(const float* v, float x, float z, float& y) {
    // Twice the signed area of the triangle seen from above; near zero means it is vertical and
    // has no single height at a point. For corners (0,0,0), (4,4,0), (0,0,4) it is 16, and at x =
    // 1, z = 1 the weights a, b, c come to 0.5, 0.25, 0.25, so y = 0.25 * 4 = 1.
    float d = (v[5] - v[8]) * (v[0] - v[6]) + (v[6] - v[3]) * (v[2] - v[8]);
    if (std::fabs(d) < 1e-12f) return false;  // standing on edge
    float a = ((v[5] - v[8]) * (x - v[6]) + (v[6] - v[3]) * (z - v[8])) / d;
    float b = ((v[8] - v[2]) * (x - v[6]) + (v[0] - v[6]) * (z - v[8])) / d;
    float c = 1 - a - b;
    // Weights a hair below zero still count, so a line along a shared edge is not missed by both
    // triangles. Both may then report it, which FillSolid allows for.
    const float e = -1e-5f;
    if (a < e || b < e || c < e) return false;
    y = a * v[1] + b * v[4] + c * v[7];
    return true;
}

// Fills a closed convex shape with solid, unwalkable spans from its bottom to its top; the
// top keeps the area its own triangles gave it (spans ending together merge their areas).
void FillSolid(rcContext& ctx, const NavMeshGeometry& g, const NavMeshGeometry::Solid& so,
               const rcConfig& cfg, rcHeightfield& hf) {
    // BakeTile passes every solid to every tile, so those outside this tile's bordered area leave
    // here.
    if (so.bmax[0] < cfg.bmin[0] || so.bmin[0] > cfg.bmax[0] || so.bmax[2] < cfg.bmin[2] ||
        so.bmin[2] > cfg.bmax[2])
        return;
    // Recast rasterises only surfaces. Without the fill, a floor running through a tall box would
    // stay walkable inside it.
    const float ics = 1.0f / cfg.cs, ich = 1.0f / cfg.ch;
    int x0 = std::max(0, int(std::floor((so.bmin[0] - cfg.bmin[0]) * ics)));
    int x1 = std::min(cfg.width - 1, int(std::floor((so.bmax[0] - cfg.bmin[0]) * ics)));
    int z0 = std::max(0, int(std::floor((so.bmin[2] - cfg.bmin[2]) * ics)));
    int z1 = std::min(cfg.height - 1, int(std::floor((so.bmax[2] - cfg.bmin[2]) * ics)));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            // The vertical line through the cell's centre stands for the whole cell.
            float px = cfg.bmin[0] + (float(x) + 0.5f) * cfg.cs;
            float pz = cfg.bmin[2] + (float(z) + 0.5f) * cfg.cs;
            float lo = std::numeric_limits<float>::max(), hi = -lo, y;
            int crossings = 0;
            // A line crosses a closed convex surface twice (more only on shared edges).
            for (int t = so.firstTriangle; t < so.firstTriangle + so.triangleCount && crossings < 2; ++t)
                if (CrossingHeight(&g.verts[size_t(t) * 9], px, pz, y)) {
                    // Two triangles meeting under the line report the same height, which must
                    // count once or the search would stop before the opposite face. A box top at 2
                    // hit on its diagonal counts one crossing; the bottom at 0 makes the second,
                    // giving lo 0 and hi 2.
                    if (crossings == 0 || std::fabs(y - lo) > 1e-4f) ++crossings;
                    lo = std::min(lo, y);
                    hi = std::max(hi, y);
                }
            // Skips cells with no crossing, where lo and hi keep their reversed starting values,
            // and those with a single height, which enclose nothing.
            if (hi <= lo) continue;
            // Bottom rounds down and top rounds up, as Recast does for triangles, so the top meets
            // the span of the solid's own surface. With cells 0.25 high and a grid starting at
            // -0.24975, a box from 0 to 2 fills cells 0 to 9. The clamp keeps both within what a
            // span can store.
            int smin = std::clamp(int(std::floor((lo - cfg.bmin[1]) * ich)), 0, RC_SPAN_MAX_HEIGHT);
            int smax = std::clamp(int(std::ceil((hi - cfg.bmin[1]) * ich)), 0, RC_SPAN_MAX_HEIGHT);
            if (smax > smin)
                rcAddSpan(&ctx, hf, x, z, (unsigned short)smin, (unsigned short)smax, RC_NULL_AREA,
                          cfg.walkableClimb);
        }
}

// Bakes the layers of one tile; false on a Recast failure.
bool BakeTile(rcContext& ctx, const NavMeshGeometry& g, const std::vector<int>& tris, const rcConfig& base,
              int tx, int tz, const float* origin, std::vector<NavMeshBake::Layer>& out) {
    rcConfig cfg = base;
    const float tileWorld = float(cfg.tileSize) * cfg.cs;
    // The area is the tile plus a border on each side. With 48 cells of 0.25, a border of 5 and
    // origin 0, tile 1 runs from 10.75 to 25.25, which is the 58 cells of cfg.width.
    cfg.bmin[0] = origin[0] + float(tx) * tileWorld - float(cfg.borderSize) * cfg.cs;
    cfg.bmin[1] = origin[1];
    cfg.bmin[2] = origin[2] + float(tz) * tileWorld - float(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = origin[0] + float(tx + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;
    cfg.bmax[1] = g.bmax[1];
    cfg.bmax[2] = origin[2] + float(tz + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;

    std::unique_ptr<rcHeightfield, HeightfieldDel> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // Recast takes this tile's triangles as one run of nine floats each, with areas in the same
    // order, so both are copied out of the shared arrays together.
    std::vector<float> verts;
    std::vector<unsigned char> areas;
    verts.reserve(tris.size() * 9);
    for (int t : tris) {
        verts.insert(verts.end(), g.verts.begin() + t * 9, g.verts.begin() + t * 9 + 9);
        areas.push_back(g.areas[size_t(t)]);
    }
    if (!tris.empty() &&
        !rcRasterizeTriangles(&ctx, verts.data(), areas.data(), int(areas.size()), *solid, cfg.walkableClimb))
        return false;
    for (const NavMeshGeometry::Solid& so : g.solids)
        FillSolid(ctx, g, so, cfg, *solid);
    // Solids must be filled before this point, since the filters judge clearance and drops from
    // the spans. The ledge filter has to follow the low obstacle filter, which would otherwise
    // make walkable again what the ledge filter had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return false;
    // The compact heightfield holds its own copy of the spans, so the larger one can go before the
    // remaining steps allocate.
    solid.reset();
    // Shrinks the walkable area by the agent's radius, so that the agent's centre may go anywhere
    // on what is left. Volumes are marked afterwards and so are not widened by the radius here.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    for (const NavMeshGeometry::Volume& v : g.volumes) {
        float pts[12];
        for (int i = 0; i < 4; ++i) {
            // Four x, z pairs become x, y, z corners. Recast ignores the corners' y and takes the
            // height range from the two arguments after the count.
            pts[i * 3] = v.xz[i * 2];
            pts[i * 3 + 1] = v.ymin;
            pts[i * 3 + 2] = v.xz[i * 2 + 1];
        }
        rcMarkConvexPolyArea(&ctx, pts, 4, v.ymin, v.ymax, RC_NULL_AREA, *chf);
    }

    std::unique_ptr<rcHeightfieldLayerSet, LayerSetDel> lset(rcAllocHeightfieldLayerSet());
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset))
        return false;

    nav::RunLengthCompressor comp;
    for (int i = 0; i < std::min(lset->nlayers, kMaxLayers); ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // The tile cache calls its second grid axis y; here that is world z.
        header.ty = tz;
        header.tlayer = i;
        std::memcpy(header.bmin, layer.bmin, sizeof header.bmin);
        std::memcpy(header.bmax, layer.bmax, sizeof header.bmax);
        // These fields are single bytes, which the tile size limit of 250 in Build leaves room
        // for.
        header.width = (unsigned char)layer.width;
        header.height = (unsigned char)layer.height;
        header.minx = (unsigned char)layer.minx;
        header.maxx = (unsigned char)layer.maxx;
        header.miny = (unsigned char)layer.miny;
        header.maxy = (unsigned char)layer.maxy;
        header.hmin = (unsigned short)layer.hmin;
        header.hmax = (unsigned short)layer.hmax;
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(
                dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons, &data, &size)))
            return false;
        // The buffer comes from Detour's allocator, so the bytes are copied into the layer and the
        // buffer goes back through dtFree.
        out.push_back({tx, tz, std::vector<uint8_t>(data, data + size)});
        dtFree(data);
    }
    return true;
}

// Writes the value's memory as it stands, so T must be trivially copyable, and the file suits only
// programs with the same byte order and struct layout.
template <class T>
void Put(std::vector<uint8_t>& b, const T& v) {
    auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}

template <class T>
bool Get(const std::vector<uint8_t>& b, size_t& at, T& v) {
    // Relies on `at` never passing the end, or the subtraction would wrap. A short read changes
    // neither `at` nor the value.
    if (b.size() - at < sizeof v) return false;
    std::memcpy(&v, b.data() + at, sizeof v);
    at += sizeof v;
    return true;
}

}  // namespace

std::unique_ptr<NavMeshBake> NavMeshBake::Build(const NavMeshGeometry& g, const NavMeshBuildSettings& s,
                                                uint64_t hash) {
    if (g.triangleCount() == 0) return nullptr;
    if (s.tileSize < 16 || s.tileSize > 250 || s.cellSize <= 0 || s.cellHeight <= 0) {
        Log::Error("Navigation bake settings out of range (tile size 16..250 cells, cell sizes above 0)");
        return nullptr;
    }
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding never grants an agent more
    // than its settings. With cells of 0.25, height 1.9 gives 8 cells, climb 0.9 gives 3 and
    // radius 0.4 gives 2.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = int(12.0f / s.cellSize);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = s.minRegionArea;
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    // Erosion at a tile's edge has to see what lies just across it, so the border covers the
    // radius and 3 cells more: radius 2 gives 5, and a tile of 48 becomes a grid of 58.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    auto bake = std::make_unique<NavMeshBake>();
    bake->hash = hash;
    bake->settings = s;
    // Only x and z stay at the geometry's minimum; y is replaced next. For a lowest point of 0 and
    // cells of 0.25 it becomes -0.24975, so a floor at 0 lies 0.999 cells up, rounds to 1 and
    // bakes at 0.00025.
    std::memcpy(bake->origin, g.bmin, sizeof bake->origin);
    // Recast rounds surface heights up to the next cell; with the grid on whole cells (and a
    // hair above), surfaces at multiples of the cell height bake exactly where they are.
    bake->origin[1] = (std::floor(g.bmin[1] / s.cellHeight) - 1.0f + 1e-3f) * s.cellHeight;
    bake->ymax = g.bmax[1];
    const float tileWorld = float(s.tileSize) * s.cellSize;
    // A width of 25 with tiles of 12 needs 3 tiles. Geometry with no extent along an axis still
    // gets one.
    bake->tilesX = std::max(1, int(std::ceil((g.bmax[0] - g.bmin[0]) / tileWorld)));
    bake->tilesZ = std::max(1, int(std::ceil((g.bmax[2] - g.bmin[2]) / tileWorld)));

    // Triangles binned by the tiles their bounds touch (borders included).
    const float border = float(cfg.borderSize) * s.cellSize;
    std::vector<std::vector<int>> bins(size_t(bake->tilesX * bake->tilesZ));
    for (int t = 0; t < g.triangleCount(); ++t) {
        const float* v = &g.verts[size_t(t) * 9];
        // Widened by the border because a tile also voxelises that much of its neighbours. With
        // tiles of 12 and a border of 1.25, a triangle from x = 11 to 11.5 spans 9.75 to 12.75 and
        // goes into tiles 0 and 1.
        float x0 = std::min({v[0], v[3], v[6]}) - border, x1 = std::max({v[0], v[3], v[6]}) + border;
        float z0 = std::min({v[2], v[5], v[8]}) - border, z1 = std::max({v[2], v[5], v[8]}) + border;
        // The widening can reach past the outermost tiles, so the indices are clamped to the grid.
        int tx0 = std::clamp(int(std::floor((x0 - g.bmin[0]) / tileWorld)), 0, bake->tilesX - 1);
        int tx1 = std::clamp(int(std::floor((x1 - g.bmin[0]) / tileWorld)), 0, bake->tilesX - 1);
        int tz0 = std::clamp(int(std::floor((z0 - g.bmin[2]) / tileWorld)), 0, bake->tilesZ - 1);
        int tz1 = std::clamp(int(std::floor((z1 - g.bmin[2]) / tileWorld)), 0, bake->tilesZ - 1);
        for (int z = tz0; z <= tz1; ++z)
            for (int x = tx0; x <= tx1; ++x)
                bins[size_t(z * bake->tilesX + x)].push_back(t);
    }

    // Recast's own logging and timers are off; a failure is reported by the error below.
    rcContext ctx(false);
    for (int z = 0; z < bake->tilesZ; ++z)
        for (int x = 0; x < bake->tilesX; ++x) {
            const auto& tris = bins[size_t(z * bake->tilesX + x)];
            // Such a tile simply has no entry in the layer list.
            if (tris.empty()) continue;
            // One failed tile discards the whole bake, so callers never get a mesh with a hole in
            // it.
            if (!BakeTile(ctx, g, tris, cfg, x, z, bake->origin, bake->layers)) {
                Log::Error("Navigation bake failed at tile " + std::to_string(x) + "," + std::to_string(z));
                return nullptr;
            }
        }
    return bake;
}

bool NavMeshBake::Save(const std::string& path) const {
    std::vector<uint8_t> b;
    Put(b, kMagic);
    Put(b, kVersion);
    Put(b, hash);
    Put(b, settings);
    Put(b, origin);
    Put(b, ymax);
    Put(b, tilesX);
    Put(b, tilesZ);
    // Each list is preceded by its count and each block of bytes by its size, as 32-bit numbers,
    // which is how Load finds where they end.
    Put(b, uint32_t(layers.size()));
    for (const Layer& l : layers) {
        Put(b, l.tx);
        Put(b, l.tz);
        Put(b, uint32_t(l.data.size()));
        b.insert(b.end(), l.data.begin(), l.data.end());
    }
    Put(b, uint32_t(meshTiles.size()));
    for (const auto& t : meshTiles) {
        Put(b, uint32_t(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    }
    // The error code is not looked at: if the folder could not be made, the write below fails and
    // reports it.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string why;
    if (Files::WriteAside(path, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), &why))
        return true;
    Log::Warning("Navigation cache not written: " + path + " (" + why + ")");
    return false;
}

std::unique_ptr<NavMeshBake> NavMeshBake::Load(const std::string& path, uint64_t hash) {
    std::string text;
    // A file that cannot be read gives null without a warning, as on a first run.
    if (Files::Read(path, text) != Files::ReadResult::Read) return nullptr;
    const std::vector<uint8_t> b(text.begin(), text.end());
    auto bake = std::make_unique<NavMeshBake>();
    size_t at = 0;
    uint32_t magic = 0, version = 0, count = 0;
    // The order matters: each && stops at the first mismatch, so nothing after the magic and
    // version is read from a file of another kind or layout.
    bool ok = Get(b, at, magic) && magic == kMagic && Get(b, at, version) && version == kVersion &&
              Get(b, at, bake->hash) && bake->hash == hash && Get(b, at, bake->settings) &&
              Get(b, at, bake->origin) && Get(b, at, bake->ymax) && Get(b, at, bake->tilesX) &&
              Get(b, at, bake->tilesZ) && Get(b, at, count) && bake->tilesX > 0 && bake->tilesZ > 0;
    // The count is not used to reserve memory; one that is too large ends at the first entry that
    // does not fit.
    for (uint32_t i = 0; ok && i < count; ++i) {
        Layer l;
        uint32_t size = 0;
        // The size is checked against the bytes left before anything is copied: 120 claimed with
        // 100 left is refused. A layer must also hold at least its header.
        ok = Get(b, at, l.tx) && Get(b, at, l.tz) && Get(b, at, size) && size <= b.size() - at &&
             size >= sizeof(dtTileCacheLayerHeader);
        if (!ok) break;
        l.data.assign(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + size));
        at += size;
        bake->layers.push_back(std::move(l));
    }
    // Reuses count for the second list, the mesh tiles, which may be empty although no single tile
    // may be.
    ok = ok && Get(b, at, count);
    for (uint32_t i = 0; ok && i < count; ++i) {
        uint32_t size = 0;
        ok = Get(b, at, size) && size <= b.size() - at && size > 0;
        if (!ok) break;
        bake->meshTiles.emplace_back(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + size));
        at += size;
    }
    // Bytes left over after the last tile also count as damage, since Save writes nothing there.
    if (!ok || at != b.size()) {
        Log::Warning("Navigation cache damaged, baking again: " + path);
        return nullptr;
    }
    return bake;
}

}  // namespace us
