// The narrow phase of trigger pairs. A trigger only asks whether it touches something, so a
// pair of convex shapes with a trigger on one side skips what a solid pair needs (the depth of
// a penetration, contact points kept over steps): each step it holds one point, at the
// shapes' separation, while they are within the contact threshold.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <new>

#include "engine/physics/PhysicsWorldDetail.h"

namespace us {
namespace {

// The core of a sphere (its centre) or of a capsule (its axis): the shape is the core grown
// by its margin.
bool RoundCore(const btCollisionObjectWrapper* w, btVector3& from, btVector3& to) {
    const btCollisionShape* s = w->getCollisionShape();
    const btTransform& t = w->getWorldTransform();
    if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        from = to = t.getOrigin();
        return true;
    }
    if (s->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
    auto* capsule = static_cast<const btCapsuleShape*>(s);
    btVector3 half = t.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    from = t.getOrigin() - half;
    to = t.getOrigin() + half;
    return true;
}

bool IsSphere(const btCollisionObjectWrapper* w) {
    return w->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

// The point of a box's core nearest to `p`: the core is the box shrunk by its margin.
bool ClosestOnBoxCore(const btCollisionObjectWrapper* w, const btVector3& p, btVector3& out) {
    if (w->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    btVector3 h = static_cast<const btBoxShape*>(w->getCollisionShape())->getHalfExtentsWithoutMargin();
    const btTransform& t = w->getWorldTransform();
    btVector3 local = t.invXform(p);
    local.setValue(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                   btClamped(local.z(), -h.z(), h.z()));
    out = t(local);
    return true;
}

btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    btVector3 ab = b - a;
    btScalar len2 = ab.length2();
    btScalar f = len2 > 0 ? btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    return a + ab * f;
}

class TouchAlgorithm final : public btCollisionAlgorithm {
public:
    TouchAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                   const btCollisionObjectWrapper* b)
        : btCollisionAlgorithm(ci),
          manifold_(m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject())) {}
    ~TouchAlgorithm() override { m_dispatcher->releaseManifold(manifold_); }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        out->setPersistentManifold(manifold_);
        manifold_->clearManifold();
        auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
        auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
        btScalar margins = sa->getMargin() + sb->getMargin();
        // A sphere against a sphere or a capsule: the distance from a point to a point or a
        // segment, as the general test finds it, only sooner.
        btVector3 a0, a1, b0, b1;
        if (RoundCore(a, a0, a1) && RoundCore(b, b0, b1) && (a0 == a1 || b0 == b1)) {
            btVector3 onA = a0 == a1 ? a0 : ClosestOnSegment(b0, a0, a1);
            btVector3 onB = a0 == a1 ? ClosestOnSegment(a0, b0, b1) : b0;
            Touch(onA, onB, sb->getMargin(), margins, out);
            return;
        }
        // A sphere against a box: the point of the box's core nearest the sphere's centre.
        btVector3 onBox;
        if (IsSphere(a) && ClosestOnBoxCore(b, a->getWorldTransform().getOrigin(), onBox)) {
            Touch(a->getWorldTransform().getOrigin(), onBox, sb->getMargin(), margins, out);
            return;
        }
        if (IsSphere(b) && ClosestOnBoxCore(a, b->getWorldTransform().getOrigin(), onBox)) {
            Touch(onBox, b->getWorldTransform().getOrigin(), sb->getMargin(), margins, out);
            return;
        }
        const btTransform& ta = a->getWorldTransform();
        const btTransform& tb = b->getWorldTransform();
        btVector3 guess = ta.getOrigin() - tb.getOrigin();
        if (guess.length2() < SIMD_EPSILON) guess.setValue(1, 0, 0);
        btGjkEpaSolver2::sResults r;
        if (!btGjkEpaSolver2::Distance(sa, ta, sb, tb, guess, r)) {
            // The cores overlap (or the test gave up on shapes just touching): touching.
            out->addContactPoint(btVector3(0, 1, 0), tb.getOrigin(), -margins);
            return;
        }
        Touch(r.witnesses[0], r.witnesses[1], sb->getMargin(), margins, out);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& out) override { out.push_back(manifold_); }

private:
    // The closest points of the two cores; the distance between the shapes is theirs less the
    // margins.
    void Touch(const btVector3& onA, const btVector3& onB, btScalar marginB, btScalar margins,
               btManifoldResult* out) const {
        btVector3 n = onA - onB;  // from b towards a
        btScalar len = n.length();
        btScalar gap = len - margins;
        if (gap > manifold_->getContactBreakingThreshold()) return;
        n = len > SIMD_EPSILON ? n / len : btVector3(0, 1, 0);
        out->addContactPoint(n, onB + n * marginB, gap);
    }

    btPersistentManifold* manifold_;
};

struct TouchCreateFunc final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithmCreateFunc* solid = nullptr;

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        bool trigger = !a->getCollisionObject()->hasContactResponse() || !b->getCollisionObject()->hasContactResponse();
        // A manifold shared with other shapes of the pair is not this test's to clear.
        if (!trigger || ci.m_manifold) return solid->CreateCollisionAlgorithm(ci, a, b);
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(int(sizeof(TouchAlgorithm)));
        return new (mem) TouchAlgorithm(ci, a, b);
    }
};

class TouchConfiguration final : public btDefaultCollisionConfiguration {
public:
    TouchConfiguration() { touch_.solid = m_convexConvexCreateFunc; }

    btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int type0, int type1) override {
        btCollisionAlgorithmCreateFunc* f = btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(type0, type1);
        return f == m_convexConvexCreateFunc ? &touch_ : f;
    }

private:
    TouchCreateFunc touch_;
};

}  // namespace

std::unique_ptr<btDefaultCollisionConfiguration> world_detail::MakeCollisionConfiguration() {
    return std::make_unique<TouchConfiguration>();
}

}  // namespace us
