// Rays, sweeps and overlaps: the same filter for each (layers of the actual collider,
// triggers on request).
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <vector>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldDetail.h"

namespace us {
namespace {

using bt::FromBt;
using bt::ToBt;
using world_detail::LayerOf;

// Runs rays, sweeps and overlaps by giving Bullet a callback that picks out hits with a
// QueryFilter. Object turns away whole objects before their shapes are tested; Accept then judges
// each reported hit, once the child index tells which collider it belongs to. The closest-hit
// callbacks keep that collider next to the hit Bullet records, and the public methods turn the two
// into a result. SweepConvex is the one query here that does not call Flush, so it sees the world
// as its caller left it.
constexpr float kMaxQueryDistance = 1e5f;

// Query-side filter shared by rays, sweeps and overlaps: triggers on request, the layer of
// the actual collider (a body's children may sit on other layers).
struct QueryFilter {
    int mask;
    bool triggers;
    const btCollisionObject* ignore = nullptr;
    bool Object(const btCollisionObject* obj) const {
        if (obj == ignore) return false;
        // This sees only the flag of the whole collision object, which is why Accept checks
        // isTrigger again on the collider that was hit.
        if (!triggers && !obj->hasContactResponse()) return false;
        return true;
    }
    Collider* Accept(const btCollisionObject* obj, int childIndex) const {
        Collider* c = PhysicsWorld::ColliderOf(obj, childIndex);
        if (!c) return nullptr;
        // Bit n of the mask stands for layer n, so 0x300 lets layers 8 and 9 through. The unsigned
        // cast keeps bit 31 usable.
        if (!(uint32_t(mask) & (1u << LayerOf(*c)))) return nullptr;
        if (!triggers && c->isTrigger) return nullptr;
        return c;
    }
};

int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    // For a compound, Bullet passes the child's index in m_triangleIndex; with no shape info there
    // is no child to name, and -1 says so.
    return info ? info->m_triangleIndex : -1;
}

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = filter.Accept(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        // Returning the current fraction leaves the ray as long as it was, so a collider turned
        // away here does not hide one behind it.
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    QueryFilter filter;
    Collider* collider = nullptr;
};

struct AllRays final : btCollisionWorld::RayResultCallback {
    explicit AllRays(QueryFilter f) : filter(f) {}
    struct Hit {
        float fraction;
        Vec3 normal;
        Collider* collider;
    };
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // Each path returns m_closestHitFraction untouched, so the ray is not shortened by a hit and
    // goes on to the colliders behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = filter.Accept(r.m_collisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // One collider can report several hits, a mesh for instance one per triangle, and keeps
        // only the nearest: after a hit at 0.6, one at 0.4 replaces it and one at 0.7 is dropped.
        for (Hit& h : hits)
            if (h.collider == c) {
                if (r.m_hitFraction < h.fraction) h = {float(r.m_hitFraction), FromBt(n), c};
                return m_closestHitFraction;
            }
        hits.push_back({float(r.m_hitFraction), FromBt(n), c});
        return m_closestHitFraction;
    }
    QueryFilter filter;
    std::vector<Hit> hits;
};

struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f, bool solidOnly)
        : ClosestConvexResultCallback(from, to),
          filter(f),
          dir((to - from).normalized()),
          blockingOnly(solidOnly) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = filter.Accept(r.m_hitCollisionObject, ChildIndexOf(r.m_localShapeInfo));
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        // The normal has to be in world space to be compared with dir. Moving along (1,0,0), a
        // floor normal of (0,1,0) gives 0 and does not block, while a wall normal of (-1,0,0)
        // gives -1 and does.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A mover sliding away from a surface it touches is not blocked by it.
        if (blockingOnly && n.dot(dir) > -1e-4f) return m_closestHitFraction;
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    QueryFilter filter;
    btVector3 dir;
    bool blockingOnly;
    Collider* collider = nullptr;
};

struct Overlap final : btCollisionWorld::ContactResultCallback {
    Overlap(QueryFilter f, const btCollisionObject* self, std::vector<Collider*>& o, bool first)
        : filter(f), probe(self), out(o), firstOnly(first) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // This skips further objects, not further colliders: one object with two overlapping
        // children may still add both.
        if (firstOnly && found) return false;
        return filter.Object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // The probe can arrive as either side of the contact, so the other object and its index
        // are found by comparing pointers.
        bool zeroIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = zeroIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        int index = zeroIsProbe ? index1 : index0;
        // A positive distance is a gap between the shapes; exact touching, at 0, counts as an
        // overlap.
        if (cp.getDistance() > 0) return 0;
        Collider* c = filter.Accept(other, index);
        if (!c) return 0;
        // Only entries added by this query are compared, so what the caller already had in the
        // list is kept and may be repeated.
        if (std::find(out.begin() + begin, out.end(), c) == out.end()) out.push_back(c);
        found = true;
        return 0;
    }
    QueryFilter filter;
    const btCollisionObject* probe;
    std::vector<Collider*>& out;
    // Taken when the callback is made, before it adds anything. It has to stay declared below out,
    // because members are initialised in order of declaration.
    size_t begin = out.size();
    bool firstOnly;
    bool found = false;
};

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int mask, bool triggers,
                           RaycastHit* hit) {
    float len = glm::length(direction);
    // Written as a negation so that a NaN distance is refused too.
    if (len < 1e-8f || !(maxDistance > 0)) return false;
    Flush();
    Vec3 dir = direction / len;
    // An infinite distance is accepted and clamped here; unclamped, infinity times a zero
    // component of dir would give NaN.
    float dist = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    ClosestRay cb(from, to, {mask, triggers});
    world_->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        // The fraction is of the clamped length: 0.25 of a ray of 40 is a distance of 10.
        hit->distance = float(cb.m_closestHitFraction) * dist;
        hit->collider = cb.collider;
    }
    return true;
}

void PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int mask, bool triggers,
                              std::vector<RaycastHit>& out) {
    // Cleared before the input checks, so a refused query leaves the list empty. OverlapSphere, by
    // contrast, appends.
    out.clear();
    float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0)) return;
    Flush();
    Vec3 dir = direction / len;
    float dist = std::min(maxDistance, kMaxQueryDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    AllRays cb({mask, triggers});
    world_->rayTest(from, to, cb);
    // Bullet reports hits in no promised order of distance, so the nearest is brought to the front
    // here.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const AllRays::Hit& a, const AllRays::Hit& b) { return a.fraction < b.fraction; });
    for (const AllRays::Hit& h : cb.hits) {
        RaycastHit r;
        r.distance = h.fraction * dist;
        r.point = origin + dir * r.distance;
        r.normal = glm::length(h.normal) > 0 ? glm::normalize(h.normal) : h.normal;
        r.collider = h.collider;
        out.push_back(r);
    }
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, int mask, bool triggers,
                                 std::vector<Collider*>& out, bool firstOnly) {
    if (!(radius >= 0)) return;
    Flush();
    // A radius of 0 is allowed and becomes a tiny sphere, which makes the query a test of a point.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBt(center, math::Identity()));
    Overlap cb({mask, triggers, &probe}, &probe, out, firstOnly);
    world_->contactTest(&probe, cb);
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, int mask,
                              bool triggers, RaycastHit* hit) {
    float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0) || !(radius > 0)) return false;
    Flush();
    Vec3 dir = direction / len;
    float dist = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    ClosestSweep cb(from, to, {mask, triggers}, false);
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    world_->convexSweepTest(&sphere, a, b, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        // This is how far the sphere's centre travels, not the distance to the hit point: a radius
        // of 1 sent straight at a wall 5 away reports 4.
        hit->distance = float(cb.m_closestHitFraction) * dist;
        hit->collider = cb.collider;
    }
    return true;
}

PhysicsWorld::SweepResult PhysicsWorld::SweepConvex(const btConvexShape& shape, Vec3 from, Vec3 to, int mask,
                                                    const btCollisionObject* ignore) {
    SweepResult r;
    // A move this short counts as unblocked. ClosestSweep normalises the move, which needs a
    // length to divide by.
    if (glm::length(to - from) < 1e-7f) return r;
    btVector3 f = ToBt(from), t = ToBt(to);
    ClosestSweep cb(f, t, {mask, false, ignore}, true);
    btTransform a(btQuaternion::getIdentity(), f), b(btQuaternion::getIdentity(), t);
    world_->convexSweepTest(&shape, a, b, cb);
    if (!cb.hasHit()) return r;
    r.hit = true;
    r.fraction = float(cb.m_closestHitFraction);
    r.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    r.point = FromBt(cb.m_hitPointWorld);
    return r;
}

std::vector<Collider*> PhysicsWorld::StaticColliders() {
    Flush();
    std::vector<Collider*> out;
    for (Collider* c : colliders_)
        if (!c->body_ && !c->isTrigger && !c->IsMover()) out.push_back(c);
    return out;
}

}  // namespace us
