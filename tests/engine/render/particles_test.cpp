/*
 * Runs particle systems through whole engine frames and checks how many particles live, when a
 * system stops and what becomes of its object, how a particle changes with age, and who is told of
 * its hits. MakeSystem applies a case's settings before any frame runs, so options such as
 * playOnAwake are in place when the system starts. The expected numbers count on 60 frames a
 * second, so 30 frames are half a second. The emission and stop tables run half their frames,
 * apply a change, then run the rest.
 */
#include <functional>

#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderFixture.h"

namespace us::test {
namespace {

class RenderParticles : public RenderTest {
protected:
    // Pointing along +x from the origin, emitting nothing until the case sets it up.
    ParticleSystem* MakeSystem(const std::function<void(ParticleSystem&)>& setup) {
        BuildScope scope;
        GameObject* go = GameObject::Create("Emitter");
        // Particles leave along the object's forward axis, and this quarter turn about y brings +z
        // round to +x.
        go->transform()->SetRotation(math::Euler(0, 90, 0));
        auto* ps = go->AddComponent<ParticleSystem>();
        // With no angle and no radius, all particles leave from one point in one direction, which
        // keeps their paths predictable.
        ps->shape.angle = 0;
        ps->shape.radius = 0;
        // The case's settings come after the shape defaults, so a case can replace them.
        setup(*ps);
        return ps;
    }
};

struct EmitCase {
    const char* what;
    std::function<void(ParticleSystem&)> setup;
    std::function<void(ParticleSystem&)> midway;  // after the first half
    int frames;                                   // in all, half before `midway`
    // Compared with a tolerance of 1, since a particle born or dying right at a frame's edge may
    // fall on either side.
    int particles;
    // The two differ when emission is disabled on a running system: it still plays but emits
    // nothing.
    bool playing, emitting;
};

TEST_F(RenderParticles, EmissionDurationPlayAndStop) {
    // Returns a setup function instead of applying the values. It captures by copy because the
    // arguments are gone by the time the setup runs.
    auto rate = [](float perSecond, float life) {
        return [=](ParticleSystem& p) {
            p.emission.rateOverTime = perSecond;
            p.main.startLifetime = life;
        };
    };
    auto nothing = [](ParticleSystem&) {};
    for (const EmitCase& c : {
             // In a steady stream the number alive is the rate times the shorter of emitting time
             // and lifetime: 10 a second for one second gives 10, while a life of 0.5 s leaves 5.
             EmitCase{"ten a second for a second", rate(10, 10), nothing, 60, 10, true, true},
             EmitCase{"particles die at the end of their life", rate(10, 0.5f), nothing, 60, 5, true, true},
             EmitCase{"emission switched off halfway", rate(10, 10),
                      [](ParticleSystem& p) { p.emission.enabled = false; }, 60, 5, true, false},
             EmitCase{"stopped: the living run out their life", rate(10, 10),
                      [](ParticleSystem& p) { p.Stop(); }, 60, 5, false, false},
             EmitCase{"stopped and cleared", rate(10, 10), [](ParticleSystem& p) { p.Stop(true); }, 60, 0,
                      false, false},
             EmitCase{"not played on awake",
                      [&](ParticleSystem& p) {
                          rate(10, 10)(p);
                          p.main.playOnAwake = false;
                      },
                      nothing, 60, 0, false, false},
             EmitCase{"played later",
                      [&](ParticleSystem& p) {
                          // Playing starts only at the halfway change, so half a second at 10 a
                          // second makes 5.
                          rate(10, 10)(p);
                          p.main.playOnAwake = false;
                      },
                      [](ParticleSystem& p) { p.Play(); }, 60, 5, true, true},
             EmitCase{"a short system without loop ends when its last particle dies",
                      [&](ParticleSystem& p) {
                          // Emission ends at 0.5 s and the last particle dies by 0.75 s, so after
                          // a full second the system has none left and has stopped playing by
                          // itself.
                          rate(20, 0.25f)(p);
                          p.main.duration = 0.5f;
                          p.main.loop = false;
                      },
                      nothing, 60, 0, false, false},
             EmitCase{"a looping one goes on",
                      [&](ParticleSystem& p) {
                          rate(20, 0.25f)(p);
                          p.main.duration = 0.5f;
                      },
                      nothing, 60, 5, true, true},
             EmitCase{"bursts at their time, again each loop",
                      [](ParticleSystem& p) {
                          p.emission.rateOverTime = 0;
                          p.main.startLifetime = 10;
                          p.main.duration = 0.4f;
                          // With a loop of 0.4 s the burst comes at about 0.1, 0.5 and 0.9 s, so
                          // three bursts of 7 make 21. The life of 10 s keeps them all alive.
                          p.emission.bursts = {{0.1f, 7}};
                      },
                      nothing, 60, 21, true, true},
             EmitCase{"at most maxParticles",
                      [&](ParticleSystem& p) {
                          // Ten a frame would reach 600 by the end, so the limit of 50 is met
                          // after about five frames.
                          rate(600, 10)(p);
                          p.main.maxParticles = 50;
                      },
                      nothing, 60, 50, true, true},
         }) {
        ParticleSystem* ps = MakeSystem(c.setup);
        engine.RunFrames(c.frames / 2);
        c.midway(*ps);
        engine.RunFrames(c.frames - c.frames / 2);
        EXPECT_NEAR(ps->particleCount(), c.particles, 1) << c.what;
        EXPECT_EQ(ps->isPlaying(), c.playing) << c.what;
        EXPECT_EQ(ps->isEmitting(), c.emitting) << c.what;
        // A stopped system still counts as alive while its particles run out, so playing alone
        // does not decide this.
        EXPECT_EQ(ps->IsAlive(), c.playing || ps->particleCount() > 0) << c.what;
        DestroyImmediate(ps->gameObject());
    }
}

struct StopCase {
    const char* what;
    ParticleSystem::StopAction action;
    std::function<void(ParticleSystem&)> setup;
    std::function<void(ParticleSystem&)> midway;
    // Whether the object is still active, switched off or destroyed. The first value is checked
    // before the midway change and the second after another 30 frames.
    enum Outcome { Kept, Inactive, Gone } afterHalf, atEnd;
};

TEST_F(RenderParticles, StopActionEndsTheObjectOnceTheLastParticleDies) {
    using A = ParticleSystem::StopAction;
    // A half-second burst of quarter-second particles: emission ends at 0.5 s, the last
    // particle dies by 0.75 s; the first half of the run is 30 frames (0.5 s).
    auto oneShot = [](ParticleSystem& p) {
        p.emission.rateOverTime = 40;
        p.main.startLifetime = 0.25f;
        p.main.duration = 0.5f;
        p.main.loop = false;
    };
    auto looping = [&](ParticleSystem& p) {
        oneShot(p);
        p.main.loop = true;
    };
    auto nothing = [](ParticleSystem&) {};
    for (const StopCase& c : {
             StopCase{"destroy: kept while particles live, gone after", A::Destroy, oneShot, nothing,
                      StopCase::Kept, StopCase::Gone},
             StopCase{"disable: the object is switched off instead", A::Disable, oneShot, nothing,
                      StopCase::Kept, StopCase::Inactive},
             StopCase{"no stop action: the object stays", A::None, oneShot, nothing, StopCase::Kept,
                      StopCase::Kept},
             StopCase{"a looping system lives on", A::Destroy, looping, nothing, StopCase::Kept,
                      StopCase::Kept},
             StopCase{"a looping system stopped ends after its particles", A::Destroy, looping,
                      [](ParticleSystem& p) { p.Stop(); }, StopCase::Kept, StopCase::Gone},
             StopCase{"stopped and cleared ends at once", A::Destroy, looping,
                      [](ParticleSystem& p) { p.Stop(true); }, StopCase::Kept, StopCase::Gone},
             StopCase{"never played: nothing to end", A::Destroy,
                      [&](ParticleSystem& p) {
                          // A system that never started has no end to reach, so its stop action
                          // must not run even though it has no particles and is not playing.
                          oneShot(p);
                          p.main.playOnAwake = false;
                      },
                      nothing, StopCase::Kept, StopCase::Kept},
         }) {
        ParticleSystem* ps = MakeSystem([&](ParticleSystem& p) {
            c.setup(p);
            p.main.stopAction = c.action;
        });
        // The stop action may destroy the object during a frame. This reference then tests false,
        // so from here on the test goes through it and no longer uses ps.
        Ref<GameObject> go(ps->gameObject());
        auto outcome = [&] {
            if (!go) return StopCase::Gone;
            return go->activeSelf() ? StopCase::Kept : StopCase::Inactive;
        };
        engine.RunFrames(30);
        EXPECT_EQ(outcome(), c.afterHalf) << c.what << ", after half a second";
        // The system is looked up again through the object, and only if that still exists.
        if (go) c.midway(*go->GetComponent<ParticleSystem>());
        engine.RunFrames(30);
        EXPECT_EQ(outcome(), c.atEnd) << c.what << ", at the end";
        if (go) DestroyImmediate(go.get());
    }
}

// Follows a single particle for one second, half of its 2 s life, so each change over its lifetime
// is exactly at its midpoint.
TEST_F(RenderParticles, ColourSizeAndGravityOverLife) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& p) {
        // Regular emission is off so that the Emit call below supplies the only particle.
        p.emission.enabled = false;
        p.main.startLifetime = 2;
        p.main.startSpeed = 3;
        p.main.startSize = 0.4f;
        p.main.startColor = {1, 0.5f, 0, 1};
        p.main.gravityModifier = 1;
        p.colorOverLifetime = {true, {1, 1, 1, 1}, {0, 1, 1, 0}};
        p.sizeOverLifetime = {true, 1, 3};
    });
    ps->Emit(1);
    engine.RunFrames(60);
    ASSERT_EQ(ps->particleCount(), 1);
    // This refers to the system's own storage, so the checks on it come before the next frame
    // runs.
    const ParticleSystem::Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.age, 1, 1e-3);
    EXPECT_NEAR(p.velocity.x, 3, 1e-3) << "emitted along the object's forward axis";
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-2) << "a second of gravity";
    EXPECT_NEAR(p.position.x, 3, 1e-2);
    Color c = ps->ColorOf(p);
    EXPECT_NEAR(c.r, 0.5f, 1e-3) << "start colour times the colour halfway through";
    // Halfway, the lifetime colour is (0.5, 1, 1, 0.5). Times the start colour, that gives red 1 x
    // 0.5, green 0.5 x 1 and alpha 1 x 0.5.
    EXPECT_NEAR(c.g, 0.5f, 1e-3);
    EXPECT_NEAR(c.a, 0.5f, 1e-3);
    // The size factor is halfway from 1 to 3, so 0.4 x 2 = 0.8.
    EXPECT_NEAR(ps->SizeOf(p), 0.8f, 1e-3);
    MakeCamera({0, 0, -20}, {0, 0, 0});
    // The particle has fallen to about (3, -4.9, 0) by now, still alive and in front of the
    // camera, so exactly one is drawn.
    engine.Frame();
    EXPECT_EQ(render.stats().particlesDrawn, 1);
}

// Writes a line for each message: the receiver, the other object and the frame, as in
// Wall<Emitter@5. The frame number lets the test count messages per frame. The journal is not
// owned and has to be set before the first hit.
class HitLog : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    void OnParticleCollision(GameObject& other) override {
        journal->push_back(gameObject()->name + "<" + other.name + "@" + std::to_string(Time::frameCount()));
    }
};

struct HitCase {
    const char* what;
    bool sendMessages;
    // A mask with one bit per layer: ~0 takes them all, ~(1 << 9) all but layer 9.
    int collidesWith;
    int targetLayer;
    bool targetIsChild;
    bool heard;
};

TEST_F(RenderParticles, CollisionMessagesGoBothWaysOncePerFrame) {
    for (const HitCase& c : {
             HitCase{"a hit tells both", true, ~0, 0, false, true},
             HitCase{"without messages the particles only bounce", false, ~0, 0, false, false},
             HitCase{"a layer it does not collide with", true, ~(1 << 9), 9, false, false},
             HitCase{"never its own children", true, ~0, 0, true, false},
         }) {
        // The journal belongs to the fixture and would otherwise carry lines over from the case
        // before.
        journal.clear();
        ParticleSystem* ps = MakeSystem([&](ParticleSystem& p) {
            p.emission.rateOverTime = 600;  // ten a frame
            // That is half a unit a frame, so a wall 3 units away is reached in about six frames,
            // within the eight that run.
            p.main.startSpeed = 30;
            p.main.startLifetime = 2;
            p.collision.enabled = true;
            p.collision.sendCollisionMessages = c.sendMessages;
            p.collision.collidesWith = c.collidesWith;
        });
        ps->gameObject()->AddComponent<HitLog>()->journal = &journal;
        MeshRenderer* wall = MakeBox({3, 0, 0}, nullptr, c.targetLayer);
        wall->gameObject()->name = "Wall";
        if (c.targetIsChild) wall->transform()->SetParent(ps->transform());
        wall->gameObject()->AddComponent<HitLog>()->journal = &journal;
        engine.RunFrames(8);
        if (c.heard) {
            ASSERT_FALSE(journal.empty()) << c.what;
            std::string first = journal[0];
            // Keeps the part from the @ on, so the lines of that first frame can be matched below.
            std::string frame = first.substr(first.find('@'));
            // The object that was hit is told first, then the system's own object.
            EXPECT_EQ(journal[0], "Wall<Emitter" + frame) << c.what;
            EXPECT_EQ(journal[1], "Emitter<Wall" + frame) << c.what;
            int sameFrame = 0;
            for (auto& l : journal)
                sameFrame += l.find(frame) != std::string::npos;
            EXPECT_EQ(sameFrame, 2) << c.what << ": once per pair and frame, however many particles";
            // Eight frames emit about 80 particles, and their 2 s life is far longer than the run,
            // so any shortfall comes from hits.
            EXPECT_LT(ps->particleCount(), 8 * 10) << c.what << ": particles that hit lose their life";
        } else {
            EXPECT_TRUE(journal.empty()) << c.what;
        }
        DestroyImmediate(ps->gameObject());
        // A wall that is a child has already gone with the emitter, so it must not be destroyed a
        // second time.
        if (!c.targetIsChild) DestroyImmediate(wall->gameObject());
    }
}

}  // namespace
}  // namespace us::test
