#pragma once
// Camera-facing particles emitted from the object along its forward axis in a cone, with
// colour and size over their life and gravity. With collision messages on, each object a
// particle touches gets OnParticleCollision(the system's object) and the system's object
// gets OnParticleCollision(the touched object), at most once per pair and frame. Particles
// are simulated each frame after Update, headless too. A system with a stop action ends its
// own object once it has stopped for good (emission over and its last particle dead), so
// one-shot effects (blood, impacts) clean up after themselves.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace us {

class GameObject;

struct ParticleHit {
    GameObject* object = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
};
// Finds what a particle moving from `from` to `to` touches first, among objects on the
// layers of `layerMask` (trigger colliders too when `triggers`), never the system's own
// object or its children. The hit names the object that carries what was touched.
using ParticleCollisionQuery = std::function<std::optional<ParticleHit>(
    Vec3 from, Vec3 to, int layerMask, bool triggers, const GameObject& system)>;

class ParticleSystem : public Component {
public:
    ~ParticleSystem() override;

    // What happens to the system's object when the system has stopped and its last particle
    // has died.
    enum class StopAction { None, Disable, Destroy };

    struct MainModule {
        // Seconds of one emission cycle.
        float duration = 5.0f;
        bool loop = true;
        float startLifetime = 1.5f;
        float startSpeed = 4.0f;
        float startSize = 0.3f;
        Color startColor{1, 1, 1, 1};
        // Times the world's gravity (9.81 down).
        float gravityModifier = 0.0f;
        int maxParticles = 1000;
        bool playOnAwake = true;
        StopAction stopAction = StopAction::None;
    };
    struct EmissionModule {
        bool enabled = true;
        // Particles per second while emitting.
        float rateOverTime = 10.0f;
        struct Burst {
            float time = 0;
            int count = 10;
        };
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        // Half-angle of the emission cone, degrees.
        float angle = 20.0f;
        float radius = 0.05f;
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color start{1, 1, 1, 1};
        Color end{1, 1, 1, 0};
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1.0f;
        float end = 1.0f;
    };
    struct CollisionModule {
        bool enabled = false;
        bool sendCollisionMessages = false;
        int collidesWith = ~0;
        // Trigger colliders stop particles too (a flame reaching body parts that are triggers).
        bool collidesWithTriggers = false;
        // Share of its life a particle loses on a hit (1 ends it); the rest bounce.
        float lifetimeLoss = 1.0f;
        float bounce = 0.3f;
    };

    struct Particle {
        Vec3 position{0, 0, 0};
        Vec3 velocity{0, 0, 0};
        float age = 0;
        float lifetime = 1;
        float size = 1;
        Color color{1, 1, 1, 1};
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    CollisionModule collision;

    void Play();
    // Stops emitting; live particles run out their life unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    // Advances by `dt` seconds; the engine calls it once per frame.
    void Simulate(float dt);

    // From Play until Stop, or until a non-looping system has finished and its last
    // particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_ && emission.enabled; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and size of a particle now, with the over-life modules applied.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // Null restores the default query, which tests particles against renderers' boxes; the
    // game installs one backed by physics line casts.
    static void SetCollisionQuery(ParticleCollisionQuery query);
    // The engine calls this once per frame before simulating.
    static void BeginCollisionFrame();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float Random01();
    void Spawn();
    void Collide(Particle& p, Vec3 from, std::vector<GameObject*>& touched);
    // Runs the stop action once when the system has just gone from alive to finished.
    void EndIfFinished();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    size_t nextBurst_ = 0;
    uint32_t rng_ = 0;
    // Alive when last looked at; a system never played has nothing to end.
    bool wasAlive_ = false;
};

}  // namespace us
