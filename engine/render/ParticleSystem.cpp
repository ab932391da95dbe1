/*
 * Simulates particles in world space and reports what they touch. Each Simulate call spawns from
 * the rate and the bursts, moves and collides the particles, removes the dead, then sends messages
 * and last considers the stop action. Collisions go to the installed query or else to a snapshot
 * of renderer boxes shared by all systems, which BeginCollisionFrame marks stale and the next
 * default query rebuilds.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"
#include "engine/render/Renderer.h"

namespace us {
namespace {

constexpr float kGravity = 9.81f;

ParticleCollisionQuery& CustomQuery() {
    static ParticleCollisionQuery q;
    return q;
}

struct BoxEntry {
    Bounds box;
    Ref<GameObject> object;
    int layer = 0;
};
std::vector<BoxEntry>& Boxes() {
    static std::vector<BoxEntry> boxes;
    return boxes;
}
bool& BoxesStale() {
    static bool stale = true;
    return stale;
}

// True for the root itself as well as anything below it, so an effect does not collide with its
// own object.
bool IsInside(const GameObject& candidate, const GameObject& root) {
    for (Transform* t = candidate.transform(); t; t = t->parent())
        if (t->gameObject() == &root) return true;
    return false;
}

std::optional<ParticleHit> BoxQuery(Vec3 from, Vec3 to, int mask, const GameObject& system) {
    // Rebuilt only when a query needs it, so frames without default collisions skip the work.
    // Renderers that move later in the frame are still tested where they were.
    if (BoxesStale()) {
        Boxes().clear();
        for (Renderer* r : Registry<Renderer>::All())
            if (r->isActiveAndEnabled() && !r->DestroyRequested())
                Boxes().push_back({r->bounds(), Ref<GameObject>(r->gameObject()), r->gameObject()->layer});
        BoxesStale() = false;
    }
    std::optional<ParticleHit> best;
    // A hit is a fraction of the way from `from` to `to`, so 2 lies beyond the end and the first
    // hit found is taken.
    float bestT = 2;
    for (const BoxEntry& e : Boxes()) {
        // Masking keeps the shift within 32 bits: layer 33 tests the same bit as layer 1.
        if (!(mask & (1 << (e.layer & 31)))) continue;
        GameObject* go = e.object.get();
        if (!go || IsInside(*go, system)) continue;
        if (auto t = e.box.SegmentHit(from, to); t && *t < bestT) {
            bestT = *t;
            Vec3 dir = to - from;
            float len = glm::length(dir);
            // The normal points back along the path rather than out of the box face, so a particle
            // bounces the way it came. A path of no length gets straight up.
            best = ParticleHit{go, from + dir * *t, len > 0 ? -dir / len : Vec3(0, 1, 0)};
        }
    }
    return best;
}

}  // namespace

ParticleSystem::~ParticleSystem() {
    Registry<ParticleSystem>::Remove(this);
}

void ParticleSystem::SetCollisionQuery(ParticleCollisionQuery query) {
    CustomQuery() = std::move(query);
}
void ParticleSystem::BeginCollisionFrame() {
    BoxesStale() = true;
}

void ParticleSystem::Awake() {
    // The multiplier is odd, so different ids give different seeds, and the same id repeats the
    // same sequence.
    rng_ = uint32_t(GetInstanceID()) * 2654435761u + 12345u;
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    Registry<ParticleSystem>::Add(this);
}
void ParticleSystem::OnDisable() {
    Registry<ParticleSystem>::Remove(this);
}

void ParticleSystem::Play() {
    // On a system already playing, the clock, the carry and the burst position are kept; only a
    // stopped one begins a new cycle.
    if (!playing_) {
        time_ = 0;
        emitCarry_ = 0;
        nextBurst_ = 0;
    }
    playing_ = true;
    emitting_ = true;
    wasAlive_ = true;
}

// The stop action is not run here but by a later Simulate, once no particles are left.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        Spawn();
}

float ParticleSystem::Random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The low 24 bits fit a float exactly, so the result can be 0 but never 1.
    return float(rng_ & 0xffffff) / float(0x1000000);
}

void ParticleSystem::Spawn() {
    // At the limit the new particle is dropped; older ones are not replaced.
    if (int(particles_.size()) >= main.maxParticles) return;
    Transform* t = transform();
    Quat q = t->rotation();
    float spin = Random01() * 2 * math::kPi;
    // The square root spreads particles evenly over the disc instead of crowding its centre.
    // Offset and tilt share the value, so those nearer the rim lean further out: a draw of 0.25
    // gives 0.5, which is 10 of 20 degrees at half the radius.
    float spread = std::sqrt(Random01());
    float tilt = shape.angle * math::kDeg2Rad * spread;
    Vec3 local{std::sin(tilt) * std::cos(spin), std::sin(tilt) * std::sin(spin), std::cos(tilt)};
    Vec3 offset{shape.radius * spread * std::cos(spin), shape.radius * spread * std::sin(spin), 0};
    Particle p;
    p.position = t->position() + q * offset;
    p.velocity = q * local * main.startSpeed;
    // The floor keeps age / lifetime from dividing by zero in ColorOf and SizeOf.
    p.lifetime = std::max(main.startLifetime, 1e-3f);
    p.size = main.startSize;
    p.color = main.startColor;
    particles_.push_back(p);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!colorOverLifetime.enabled) return p.color;
    Color k = math::LerpColor(colorOverLifetime.start, colorOverLifetime.end, p.age / p.lifetime);
    return {p.color.r * k.r, p.color.g * k.g, p.color.b * k.b, p.color.a * k.a};
}

float ParticleSystem::SizeOf(const Particle& p) const {
    if (!sizeOverLifetime.enabled) return p.size;
    return p.size * math::Lerp(sizeOverLifetime.start, sizeOverLifetime.end, p.age / p.lifetime);
}

void ParticleSystem::Collide(Particle& p, Vec3 from, std::vector<GameObject*>& touched) {
    const GameObject& self = *gameObject();
    std::optional<ParticleHit> hit = CustomQuery() ? CustomQuery()(from, p.position, collision.collidesWith,
                                                                   collision.collidesWithTriggers, self)
                                                   : BoxQuery(from, p.position, collision.collidesWith, self);
    if (!hit || !hit->object) return;
    if (collision.sendCollisionMessages &&
        std::find(touched.begin(), touched.end(), hit->object) == touched.end())
        touched.push_back(hit->object);
    // A loss of 1 takes the age to the lifetime or past it, so the particle is removed later in
    // the same Simulate call.
    p.age += collision.lifetimeLoss * p.lifetime;
    // Lifted slightly off the surface so that the next path does not start on it. With bounce 0.3,
    // a velocity of (0, -4, 0) on a floor becomes (0, 1.2, 0).
    p.position = hit->point + hit->normal * 0.01f;
    p.velocity = glm::reflect(p.velocity, hit->normal) * collision.bounce;
}

void ParticleSystem::EndIfFinished() {
    bool alive = IsAlive();
    // Acts only on the change from alive to finished, so repeated calls do not repeat the action.
    bool ended = wasAlive_ && !alive;
    wasAlive_ = alive;
    if (!ended) return;
    switch (main.stopAction) {
        case StopAction::None:
            break;
        case StopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case StopAction::Destroy:
            Destroy(gameObject());
            break;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!playing_ && particles_.empty()) {
        // Stopped and cleared since the last frame.
        EndIfFinished();
        return;
    }
    if (playing_) {
        time_ += dt;
        if (isEmitting()) {
            // The fraction carries over between frames: rate 10 at 0.016 s adds 0.16 a frame, so
            // the seventh frame reaches 1.12, spawns one and keeps 0.12.
            emitCarry_ += emission.rateOverTime * dt;
            while (emitCarry_ >= 1.0f) {
                Spawn();
                emitCarry_ -= 1.0f;
            }
            // Bursts are taken in list order, so they must be sorted by time; an early one listed
            // behind a later one waits for it. This runs before the wrap below, so bursts due at
            // the cycle's end still fire.
            while (nextBurst_ < emission.bursts.size() && emission.bursts[nextBurst_].time <= time_)
                Emit(emission.bursts[nextBurst_++].count);
        }
        if (time_ >= main.duration) {
            if (main.loop) {
                // Keeps the overshoot: 5.02 s of a 5 s cycle continues at 0.02. The floor avoids a
                // remainder by zero.
                time_ = std::fmod(time_, std::max(main.duration, 1e-3f));
                nextBurst_ = 0;
            } else {
                emitting_ = false;
            }
        }
    }
    std::vector<GameObject*> touched;
    Vec3 gravity{0, -kGravity * main.gravityModifier, 0};
    // Particles spawned in this call are aged and moved by the full step too. Velocity changes
    // before position, so gravity already affects this step's path.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        Vec3 from = p.position;
        p.position += p.velocity * dt;
        if (collision.enabled && p.age < p.lifetime) Collide(p, from, touched);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    // A non-looping system counts as playing until its last particle is gone.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;

    // Messages last: a receiver may destroy or stop things.
    Ref<GameObject> self(gameObject());
    auto notify = [](const Ref<GameObject>& to, const Ref<GameObject>& about) {
        if (!to || !about) return;
        // Works from a copied list, so a receiver that adds components does not disturb the loop.
        std::vector<Component*> list;
        for (auto& c : to->components())
            if (c) list.push_back(c.get());
        for (Component* c : list)
            if (about && c->isActiveAndEnabled() && !c->DestroyRequested()) c->OnParticleCollision(*about);
    };
    for (GameObject* other : touched) {
        Ref<GameObject> target(other);
        notify(target, self);
        notify(self, target);
    }
    // If a receiver destroyed the object or this component, no stop action remains to be run.
    if (self && !DestroyRequested()) EndIfFinished();
}

}  // namespace us
