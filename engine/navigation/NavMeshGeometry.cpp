/*
 * Collects static colliders and modifier volumes as the triangles, solids and volumes a bake works
 * from, and hashes them with the build settings into the cache key. AddTriangle keeps verts and
 * areas in step, nine floats to one area, and solids refer to ranges of those triangles. The hash
 * depends on order, so the same scene gathered in another order gets another key.
 */
#include "engine/navigation/NavMeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshModifier.h"
#include "engine/navigation/NavMeshModifierVolume.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace us {
namespace {

constexpr uint8_t kWalkable = 63;  // Recast's walkable area id
constexpr float kBig = 1e30f;

// FNV-1a over bytes; floats are hashed after rounding to a millimetre, so tiny numeric noise in
// transforms does not defeat the cache.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Both 1.2341 and 1.2344 become 1234 and hash alike; values either side of a rounding boundary
    // still differ.
    void Float(float f) {
        int32_t q = int32_t(std::lround(double(f) * 1000.0));
        Bytes(&q, sizeof q);
    }
    void Int(int32_t v) { Bytes(&v, sizeof v); }
};

}  // namespace

void NavMeshGeometry::AddTriangle(const float* a, const float* b, const float* c, bool walkable,
                                  float maxSlopeDeg) {
    float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2],
                  e0[0] * e1[1] - e0[1] * e1[0]};
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area has no normal to divide by; it leaves before either array grows,
    // which keeps them parallel.
    if (len <= 1e-12f) return;
    // Recast reads walkability from the winding; content meshes come either way.
    bool flip = n[1] < 0;
    // Swapping two corners reverses the normal, so stored triangles never face down.
    const float* v[3] = {a, flip ? c : b, flip ? b : c};
    for (const float* p : v)
        verts.insert(verts.end(), p, p + 3);
    // The normal's upward share is the cosine of the slope: at a limit of 45 degrees it must be at
    // least 0.707. Undersides pass too, and filling the solids is what buries those of closed
    // shapes.
    bool flatEnough = std::fabs(n[1]) / len >= std::cos(maxSlopeDeg * math::kDeg2Rad);
    areas.push_back(walkable && flatEnough ? kWalkable : 0);
}

NavMeshGeometry NavMeshGeometry::Gather(const NavMeshBuildSettings& settings) {
    NavMeshGeometry g;
    std::vector<Vec3> tris;
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        for (Collider* c : world->StaticColliders()) {
            GameObject* go = c->gameObject();
            if (!go->activeInHierarchy() || !(settings.layerMask & (1 << go->layer))) continue;
            const NavMeshModifier* mod = nullptr;
            // The nearest modifier up the hierarchy decides. A disabled one still ends the search,
            // so those above it have no effect.
            for (Transform* t = go->transform(); t && !mod; t = t->parent())
                mod = t->gameObject()->GetComponent<NavMeshModifier>();
            if (mod && mod->enabled() && mod->ignoreFromBuild) continue;
            bool walkable = !(mod && mod->enabled() && mod->notWalkable);
            tris.clear();
            c->AppendTriangles(tris);
            Solid solid{g.triangleCount(), 0, {kBig, kBig, kBig}, {-kBig, -kBig, -kBig}};
            for (size_t i = 0; i + 2 < tris.size(); i += 3)
                g.AddTriangle(&tris[i].x, &tris[i + 1].x, &tris[i + 2].x, walkable, settings.agentMaxSlope);
            // A mesh collider may be an open surface with no inside, so only the other shapes are
            // recorded for filling.
            if (dynamic_cast<MeshCollider*>(c) || g.triangleCount() == solid.firstTriangle) continue;
            solid.triangleCount = g.triangleCount() - solid.firstTriangle;
            for (const Vec3& p : tris)
                for (int k = 0; k < 3; ++k) {
                    solid.bmin[k] = std::min(solid.bmin[k], p[k]);
                    solid.bmax[k] = std::max(solid.bmax[k], p[k]);
                }
            g.solids.push_back(solid);
        }
    }
    for (NavMeshModifierVolume* v : FindObjectsOfType<NavMeshModifierVolume>()) {
        Transform* t = v->transform();
        // Half extents; abs keeps them positive under mirrored scales.
        Vec3 s = v->size * glm::abs(t->lossyScale()) * 0.5f;
        Vec3 c = t->TransformPoint(v->center);
        // Only the yaw: a volume stands upright.
        Vec3 f = t->forward();
        f.y = 0;
        // A volume facing straight up or down has no yaw left, so it falls back to the default
        // forward.
        f = glm::length(f) > 1e-6f ? glm::normalize(f) : math::kForward;
        // Forward turned a quarter about the vertical: (0,0,1) gives (1,0,0).
        Vec3 r(f.z, 0, -f.x);
        Volume vol{};
        // Recast wants the polygon counter-clockwise seen from above (x, z).
        Vec3 corners[4] = {c - r * s.x - f * s.z, c - r * s.x + f * s.z, c + r * s.x + f * s.z,
                           c + r * s.x - f * s.z};
        for (int i = 0; i < 4; ++i) {
            vol.xz[i * 2] = corners[i].x;
            vol.xz[i * 2 + 1] = corners[i].z;
        }
        vol.ymin = c.y - s.y;
        vol.ymax = c.y + s.y;
        g.volumes.push_back(vol);
    }
    // Without triangles the bounds keep their initial values, and Build returns null before using
    // them.
    if (!g.verts.empty()) {
        for (int k = 0; k < 3; ++k) {
            g.bmin[k] = g.bmax[k] = g.verts[size_t(k)];
        }
        for (size_t i = 0; i < g.verts.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                g.bmin[k] = std::min(g.bmin[k], g.verts[i + size_t(k)]);
                g.bmax[k] = std::max(g.bmax[k], g.verts[i + size_t(k)]);
            }
    }
    return g;
}

uint64_t NavMeshGeometry::Hash(const NavMeshBuildSettings& s) const {
    Hasher h;
    h.Int(3);  // format of the bake; bump when the baking code changes
    for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.maxSimplificationError})
        h.Float(f);
    h.Int(s.tileSize);
    h.Int(s.minRegionArea);
    h.Int(s.maxObstacles);
    for (float f : verts)
        h.Float(f);
    h.Bytes(areas.data(), areas.size());
    // Bounds are left out because they follow from the vertices already hashed.
    for (const Solid& so : solids) {
        h.Int(so.firstTriangle);
        h.Int(so.triangleCount);
    }
    for (const Volume& v : volumes) {
        for (float f : v.xz)
            h.Float(f);
        h.Float(v.ymin);
        h.Float(v.ymax);
    }
    return h.h;
}

}  // namespace us
