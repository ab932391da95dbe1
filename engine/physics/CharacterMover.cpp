/*
 * Moves an upright capsule by sweeping it through the physics world and sliding it along what it
 * hits. Move and Fall both go through MoveWithCollision, which lifts a grounded walker by up to
 * the step height, slides it sideways, then drops it back to the floor and sets grounded_. That
 * flag carries over between calls: it permits the lift and the snap to lower ground, and makes
 * Fall probe before it accelerates. SyncObject then copies the new position to the collision
 * object and wakes it, until RestIfStill lets it sleep again.
 */
#include "engine/physics/CharacterMover.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace us {
namespace {

constexpr int kSlideIterations = 4;

}  // namespace

CharacterMover::CharacterMover() {
    // Half the default height of 1.8, so the object's origin lies at the feet.
    center = Vec3(0, 0.9f, 0);
}
CharacterMover::~CharacterMover() = default;

std::unique_ptr<btCollisionShape> CharacterMover::MakeShape(Vec3) const {
    float r = std::max(radius, 1e-3f);
    return std::make_unique<btCapsuleShape>(r, std::max(height - 2 * r, 0.0f));
}

Vec3 CharacterMover::LocalHalfExtents() const {
    return Vec3(radius, std::max(height * 0.5f, radius), radius);
}

void CharacterMover::Move(Vec3 displacement) {
    if (!isActiveAndEnabled()) return;
    MoveWithCollision(displacement);
}

void CharacterMover::MoveWithCollision(Vec3 d) {
    PhysicsWorld* w = PhysicsWorld::Current();
    Transform* t = transform();
    if (!w) {
        t->SetPosition(t->position() + d);
        return;
    }
    w->Flush();
    if (!sweepShape_) {
        // Slightly slimmer than the capsule others see, so that it never starts a sweep inside
        // a surface it rests against.
        float r = std::max(radius - skinWidth * 0.5f, 1e-3f);
        sweepShape_ = std::make_unique<btCapsuleShape>(r, std::max(height - 2 * radius, 0.0f));
    }
    auto& shape = static_cast<const btConvexShape&>(*sweepShape_);
    int mask = int(w->LayerCollisionMask(gameObject()->layer));
    const btCollisionObject* self = object_.get();
    float skin = std::max(skinWidth, 1e-3f);
    float cosLimit = std::cos(slopeLimit * math::kDeg2Rad);
    // The small slack keeps a slope right at the limit walkable: at 45 degrees n.y must reach
    // about 0.707.
    auto walkable = [&](Vec3 n) { return n.y >= cosLimit - 1e-4f; };
    // Resting on an edge, the contact normal leans over though the surface beyond is flat:
    // look straight down just past the contact.
    auto standsOn = [&](const PhysicsWorld::SweepResult& hit, Vec3 axis) {
        if (walkable(hit.normal)) return true;
        Vec3 out(hit.point.x - axis.x, 0, hit.point.z - axis.z);
        if (glm::length(out) < 1e-4f) return false;
        Vec3 from = hit.point + glm::normalize(out) * 0.02f + Vec3(0, 0.05f, 0);
        RaycastHit below;
        return w->Raycast(from, Vec3(0, -1, 0), 0.1f, mask, false, &below) && walkable(below.normal);
    };

    Vec3 c = t->position() + center;
    // Sweeps `move` from c, sliding along what blocks it; walls are flattened into vertical
    // planes when `flatten`, so that walking never climbs them.
    auto slide = [&](Vec3 move, bool flatten) {
        for (int i = 0; i < kSlideIterations; ++i) {
            float len = glm::length(move);
            if (len < 1e-6f) break;
            Vec3 dir = move / len;
            // Sweeping skin farther than asked and stopping skin short keeps a gap to the surface:
            // with len 0.1, skin 0.02 and a hit at fraction 0.5, free is 0.06 - 0.02 = 0.04, and
            // the other 0.06 slides on.
            PhysicsWorld::SweepResult hit = w->SweepConvex(shape, c, c + dir * (len + skin), mask, self);
            float free = hit.hit ? hit.fraction * (len + skin) - skin : len;
            free = std::clamp(free, 0.0f, len);
            c += dir * free;
            if (!hit.hit || free >= len) break;
            Vec3 n = hit.normal;
            if (flatten && !walkable(n)) {
                n.y = 0;
                if (glm::length(n) < 1e-4f) break;
                n = glm::normalize(n);
            }
            Vec3 rest = dir * (len - free);
            rest -= n * glm::dot(rest, n);
            // Walking may climb a walkable slope but does not descend here; the drop further down
            // finds the ground.
            if (flatten) rest.y = std::max(rest.y, 0.0f);
            move = rest;
        }
    };

    Vec3 horizontal(d.x, 0, d.z);
    bool moving = glm::length(horizontal) > 1e-6f;
    float up = 0;
    // Only from the ground, and no higher than a ceiling allows; the lift is added to drop below,
    // so it is given back.
    if (grounded_ && moving && stepOffset > 0) {
        PhysicsWorld::SweepResult hit =
            w->SweepConvex(shape, c, c + Vec3(0, stepOffset + skin, 0), mask, self);
        up = hit.hit ? std::max(hit.fraction * (stepOffset + skin) - skin, 0.0f) : stepOffset;
        c.y += up;
    }
    if (moving) slide(horizontal, true);
    if (d.y > 0) slide(Vec3(0, d.y, 0), false);

    float drop = up + std::max(-d.y, 0.0f);
    // A grounded mover looks stepOffset farther down, to follow stairs and slopes: after a lift of
    // 0.3 with d.y 0, a floor at 0.5 lies beyond drop + skin = 0.32 but within the probe of 0.62,
    // so the mover snaps down instead of going airborne.
    float snap = grounded_ ? stepOffset : 0.0f;
    float probe = drop + snap + skin;
    PhysicsWorld::SweepResult hit = w->SweepConvex(shape, c, c - Vec3(0, probe, 0), mask, self);
    float dist = hit.hit ? hit.fraction * probe : probe;
    bool floor = hit.hit && standsOn(hit, c);
    if (hit.hit && (dist <= drop + skin || (grounded_ && floor))) {
        c.y -= std::max(dist - skin, 0.0f);
        grounded_ = floor;
        if (!grounded_) {
            // On a slope too steep to stand: slide down along it.
            Vec3 along = Vec3(0, -1, 0) - hit.normal * glm::dot(Vec3(0, -1, 0), hit.normal);
            if (glm::length(along) > 1e-4f) slide(glm::normalize(along) * std::max(drop - dist, skin), false);
        }
    } else {
        c.y -= drop;
        grounded_ = false;
    }
    t->SetPosition(c - center);
    SyncObject();
}

void CharacterMover::SyncObject() {
    if (!object_ || !object_->getBroadphaseHandle()) return;
    Transform* t = transform();
    // Leaving early when nothing changed also skips Wake, so a mover standing still can rest.
    if (t->position() == lastPos_ && t->rotation() == lastRot_) return;
    lastPos_ = t->position();
    lastRot_ = t->rotation();
    object_->setWorldTransform(bt::ToBt(lastPos_ + center, math::Identity()));
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->bullet().updateSingleAabb(object_.get());
    Wake();
}

void CharacterMover::Wake() {
    movedSinceStep_ = true;
    // Forced here and in RestIfStill, since Bullet's setActivationState does not leave
    // DISABLE_DEACTIVATION.
    if (object_) object_->forceActivationState(DISABLE_DEACTIVATION);
}

void CharacterMover::RestIfStill() {
    // An awake kinematic object wakes every body it touches at each step: a player standing
    // beside a corpse would keep it simulated.
    if (!movedSinceStep_ && object_ && object_->getBroadphaseHandle())
        object_->forceActivationState(ISLAND_SLEEPING);
    movedSinceStep_ = false;
}

void CharacterMover::Fall(float dt, Vec3 gravity) {
    if (!isActiveAndEnabled()) return;
    if (grounded_) {
        // Still standing? Something under the feet may have gone.
        fallSpeed_ = 0;
        // A zero move still probes stepOffset + skin downward, so grounded_ clears when no
        // walkable floor is in reach.
        MoveWithCollision(Vec3(0));
        if (grounded_) return;
    }
    fallSpeed_ += gravity.y * dt;
    MoveWithCollision(Vec3(0, fallSpeed_ * dt, 0));
    if (grounded_) fallSpeed_ = 0;
}

void CharacterMover::EndFrame(float dt) {
    Vec3 p = transform()->position();
    // The first call has no earlier position and only records one; with dt zero the last velocity
    // stays.
    if (frameStartSet_ && dt > 0) velocity_ = (p - frameStart_) / dt;
    frameStart_ = p;
    frameStartSet_ = true;
}

}  // namespace us
