/*
 * Finds which colliders touch after a physics step and tells their components what changed.
 * Process reduces Bullet's contact manifolds to one entry per collider pair, sorted by key, and
 * walks that list beside the previous step's to queue events. Solid pairs also get two Collision
 * records, built while the manifolds can still be read. Deliver runs last, once the lists are
 * swapped, so callbacks do not disturb the comparison.
 */
#include "engine/physics/ContactEvents.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace us {
namespace {

// Contact points kept a little apart still count as touching (Bullet keeps points within
// its breaking threshold; resting contacts hover around zero).
constexpr float kTouchDistance = 0.005f;

// Gives the linear velocity of the body's centre of mass, leaving out spin; an object that is not
// a rigid body counts as still.
Vec3 VelocityOf(const btCollisionObject* obj) {
    if (const btRigidBody* rb = btRigidBody::upcast(obj)) return bt::FromBt(rb->getLinearVelocity());
    return Vec3(0);
}

// The objects that hear about a collider's contacts: its own, and its body's if elsewhere.
template <class F>
void ForReceivers(Collider& self, F&& call) {
    GameObject* own = self.gameObject();
    auto visit = [&](GameObject* go) {
        const auto& comps = go->components();
        // A callback may add or destroy components, so the walk goes by index, reads the size
        // afresh each time and skips empty slots and components already marked for destruction.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c && !c->DestroyRequested()) call(*c);
        }
    };
    visit(own);
    // The body's object is visited only when it differs from the collider's own, otherwise its
    // components would be called twice.
    if (Rigidbody* rb = self.attachedRigidbody())
        if (rb->gameObject() != own) visit(rb->gameObject());
}

}  // namespace

void ContactEvents::Process(btCollisionDispatcher& dispatcher) {
    current_.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // One side without contact response is enough to make the whole pair a trigger pair.
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        // Without compound shapes on either side, every point of the manifold is one pair.
        bool single = !o0->getCollisionShape()->isCompound() && !o1->getCollisionShape()->isCompound();
        // Zero matches no real pair: the larger of two different ids sits in the low half of the
        // key, so a key is never 0.
        uint64_t lastKey = 0;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* c0 = PhysicsWorld::ColliderOf(o0, pt.m_index0);
            Collider* c1 = PhysicsWorld::ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            auto id0 = uint32_t(c0->GetInstanceID()), id1 = uint32_t(c1->GetInstanceID());
            // The smaller id goes in the high half, so the order of the bodies does not matter:
            // ids 7 and 3 give 3 << 32 | 7 either way round.
            uint64_t key = id0 < id1 ? (uint64_t(id0) << 32 | id1) : (uint64_t(id1) << 32 | id0);
            // Drops just consecutive repeats. Points of a compound that come as pairs X, Y, X
            // still add X twice, and the unique pass below removes the extra one.
            if (key == lastKey) continue;
            lastKey = key;
            current_.push_back({key, c0, c1, trigger, m, true});
            if (single) break;
        }
    }
    // The merge below needs both lists in ascending key order without duplicates; previous_ has it
    // from being current_ a step earlier.
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   current_.end());

    events_.clear();
    collisions_.clear();
    size_t i = 0, j = 0;
    // A merge of two sorted lists: a key found only in current_ is new, one found only in
    // previous_ has ended, and one in both goes on. With previous keys 2, 5 and current keys 5, 8,
    // pair 2 ends, 5 stays and 8 enters. Solid pairs raise nothing when they stay or end.
    while (i < current_.size() || j < previous_.size()) {
        if (j == previous_.size() || (i < current_.size() && current_[i].key < previous_[j].key)) {
            const Pair& p = current_[i++];
            if (p.trigger) {
                events_.push_back({Type::Enter, p.a, p.b, -1});
            } else {
                // The index is taken before BuildCollisions appends its two records, so the first
                // collision gets 0 and the next 2; Deliver reads index and index + 1.
                events_.push_back({Type::CollisionEnter, p.a, p.b, int(collisions_.size())});
                BuildCollisions(p);
            }
        } else if (i == current_.size() || previous_[j].key < current_[i].key) {
            const Pair& p = previous_[j++];
            if (p.trigger) events_.push_back({Type::Exit, p.a, p.b, -1});
        } else {
            const Pair& p = current_[i];
            if (p.trigger) events_.push_back({Type::Stay, p.a, p.b, -1});
            ++i;
            ++j;
        }
    }
    for (Pair& p : current_)
        p.manifold = nullptr;  // not valid past this step
    std::swap(previous_, current_);
    Deliver();
}

// Expects a live manifold and live colliders, which holds because Process calls it before any
// callback runs. Here a belongs to body 0 and b to body 1, as Process stored them, and the signs
// below depend on that.
void ContactEvents::BuildCollisions(const Pair& p) {
    // Manifold normals point from body 1 towards body 0.
    const btPersistentManifold* m = p.manifold;
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    Collision fromA, fromB;
    fromA.collider = b;
    fromA.rigidbody = b->attachedRigidbody();
    fromB.collider = a;
    fromB.rigidbody = a->attachedRigidbody();
    Vec3 v0 = VelocityOf(m->getBody0()), v1 = VelocityOf(m->getBody1());
    // If body 0 falls at (0, -3, 0) onto still scenery, a sees the other side approach at (0, 3,
    // 0) and b sees (0, -3, 0).
    fromA.relativeVelocity = v1 - v0;
    fromB.relativeVelocity = v0 - v1;
    for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        if (pt.getDistance() > kTouchDistance) continue;
        // The reported point lies midway between the two surfaces, and both records share it; just
        // the normal is flipped for b.
        Vec3 point = (bt::FromBt(pt.getPositionWorldOnA()) + bt::FromBt(pt.getPositionWorldOnB())) * 0.5f;
        Vec3 n = bt::FromBt(pt.m_normalWorldOnB);
        fromA.contacts.push_back({point, n, pt.getDistance()});
        fromB.contacts.push_back({point, -n, pt.getDistance()});
    }
    collisions_.push_back(std::move(fromA));
    collisions_.push_back(std::move(fromB));
}

void ContactEvents::Deliver() {
    using Hook = void (Component::*)(Collider&);
    auto both = [](const Event& e, Hook hook) {
        // The references are resolved again for each component, because an earlier callback may
        // have destroyed either collider.
        if (Collider* a = e.a.get())
            ForReceivers(*a, [&](Component& c) {
                if (Collider* o = e.b.get()) (c.*hook)(*o);
            });
        if (Collider* b = e.b.get())
            ForReceivers(*b, [&](Component& c) {
                if (Collider* o = e.a.get()) (c.*hook)(*o);
            });
    };
    for (const Event& e : events_) {
        // An event is dropped whole if either collider has been destroyed since it was queued,
        // even by a callback earlier in this loop.
        if (!e.a.get() || !e.b.get()) continue;
        switch (e.type) {
            case Type::Enter:
                both(e, &Component::OnTriggerEnter);
                break;
            case Type::Stay:
                both(e, &Component::OnTriggerStay);
                break;
            case Type::Exit:
                both(e, &Component::OnTriggerExit);
                break;
            case Type::CollisionEnter: {
                const Collision& fromA = collisions_[size_t(e.collisionIndex)];
                const Collision& fromB = collisions_[size_t(e.collisionIndex) + 1];
                if (Collider* a = e.a.get())
                    ForReceivers(*a, [&](Component& c) { c.OnCollisionEnter(fromA); });
                if (Collider* b = e.b.get())
                    ForReceivers(*b, [&](Component& c) { c.OnCollisionEnter(fromB); });
                break;
            }
        }
    }
}

}  // namespace us
