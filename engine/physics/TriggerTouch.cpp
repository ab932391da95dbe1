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
        const btTransform& ta = a->getWorldTransform();
        const btTransform& tb = b->getWorldTransform();
        btVector3 guess = ta.getOrigin() - tb.getOrigin();
        if (guess.length2() < SIMD_EPSILON) guess.setValue(1, 0, 0);
        btGjkEpaSolver2::sResults r;
        btScalar margins = sa->getMargin() + sb->getMargin();
        if (!btGjkEpaSolver2::Distance(sa, ta, sb, tb, guess, r)) {
            // The cores overlap (or the test gave up on shapes just touching): touching.
            out->addContactPoint(btVector3(0, 1, 0), tb.getOrigin(), -margins);
            return;
        }
        // The distance is between the shapes' cores; their margins make up the rest.
        btScalar gap = r.distance - margins;
        if (gap > manifold_->getContactBreakingThreshold()) return;
        btVector3 n = r.witnesses[0] - r.witnesses[1];  // from b towards a
        btScalar len = n.length();
        n = len > SIMD_EPSILON ? n / len : btVector3(0, 1, 0);
        out->addContactPoint(n, r.witnesses[1] + n * sb->getMargin(), gap);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& out) override { out.push_back(manifold_); }

private:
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
