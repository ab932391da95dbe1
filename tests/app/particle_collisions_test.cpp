/*
 * Fires a straight stream of particles at a zombie made of nested bones and checks which objects
 * are told of the collision, and in what order. Each row of a table varies the body, the trigger
 * settings or an obstacle, and gets its own engine and journal. The objects are built in a scope
 * that closes before the frames run. Listeners on the flame, the body part and the skin all write
 * to the one journal that the checks then read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Systems.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace us::test {
namespace {

class HitLog : public Component {
public:
    // Borrowed and used without a null check, so it must be set before a frame can bring a
    // collision.
    std::vector<std::string>* journal = nullptr;
    void OnParticleCollision(GameObject& other) override {
        // The receiver comes first: "Spine<Flame" means Spine was told that Flame touched it.
        journal->push_back(gameObject()->name + "<" + other.name);
    }
};

struct FlameCase {
    const char* what;
    bool trigger;        // the body part's collider
    const char* bodyOn;  // the bone with a kinematic body, if any
    bool asksTriggers;   // the particle system's choice
    bool ownCollider;    // a collider under the system itself, in the flame's path
    bool heard;
};

// A flame aimed at a zombie whose body part is a collider on a child bone, while the skin that
// draws the zombie is a renderer on another object in the same place: the part is what the
// particles touch, as the game installs its systems.
TEST(ParticleCollisions, FlameReachesTheColliderOnAChildBoneNotTheSkin) {
    for (const FlameCase& c : {
             FlameCase{"a solid part with its own kinematic body", false, "Spine", false, false, true},
             FlameCase{"a solid part of its parent bone's body", false, "Hips", false, false, true},
             FlameCase{"a trigger part, the system asking for triggers", true, nullptr, true, false, true},
             FlameCase{"a trigger part, the system not asking", true, nullptr, false, false, false},
             FlameCase{"through a collider of the system's own", false, "Spine", false, true, true},
         }) {
        Engine engine;
        app::InstallWorld(engine);
        std::vector<std::string> journal;
        {
            BuildScope scope;
            GameObject* flame = GameObject::Create("Flame");
            auto* ps = flame->AddComponent<ParticleSystem>();
            // With no angle and no radius the particles leave along one line, so spread cannot
            // cause a miss.
            ps->shape.angle = 0;
            ps->shape.radius = 0;
            ps->emission.rateOverTime = 600;
            ps->main.startSpeed = 20;
            ps->main.startLifetime = 2;
            ps->collision.enabled = true;
            ps->collision.sendCollisionMessages = true;
            ps->collision.collidesWithTriggers = c.asksTriggers;
            flame->AddComponent<HitLog>()->journal = &journal;
            // The box of size 0.5 at z 1 covers z 0.75 to 1.25, ahead of the zombie at z 3, so it
            // would catch the flame if the system collided with its own children.
            if (c.ownCollider) {
                GameObject* nozzle = GameObject::Create("Nozzle", flame->transform());
                nozzle->transform()->SetLocalPosition(Vec3(0, 0, 1));
                nozzle->AddComponent<BoxCollider>()->size = Vec3(0.5f);
            }

            GameObject* zombie = GameObject::Create("Zombie");
            zombie->transform()->SetPosition(Vec3(0, 0, 3));
            GameObject* hips = GameObject::Create("Hips", zombie->transform());
            // Lowered by 1 so that the flame, flying at height 0, meets the spine's box and not
            // this one.
            hips->AddComponent<BoxCollider>()->center = Vec3(0, -1, 0);
            GameObject* spine = GameObject::Create("Spine", hips->transform());
            spine->transform()->SetLocalPosition(Vec3(0, 0, 0.5f));
            auto* part = spine->AddComponent<BoxCollider>();
            // The spine's centre is at z 3 + 0.5 = 3.5 and the box is 0.4 deep, so its near face
            // is at z 3.3.
            part->size = Vec3(1, 1, 0.4f);
            part->isTrigger = c.trigger;
            if (c.bodyOn) {
                GameObject* bone = std::string(c.bodyOn) == "Hips" ? hips : spine;
                bone->AddComponent<Rigidbody>()->SetIsKinematic(true);
            }
            spine->AddComponent<HitLog>()->journal = &journal;

            GameObject* skin = GameObject::Create("Skin", zombie->transform());
            skin->transform()->SetLocalScale(Vec3(2));
            // The skin gets a mesh but no collider; its log is there to show up any hit on drawn
            // geometry.
            skin->AddComponent<MeshRenderer>()->mesh = Mesh::Box();
            skin->AddComponent<HitLog>()->journal = &journal;
        }
        engine.RunFrames(10);
        for (const std::string& line : journal)
            EXPECT_EQ(line.find("Skin"), std::string::npos) << c.what << ": " << line;
        if (!c.heard) {
            EXPECT_TRUE(journal.empty()) << c.what;
            continue;
        }
        // The two lines below index the journal, so a shorter one has to end the test here.
        ASSERT_GE(journal.size(), 2u) << c.what;
        EXPECT_EQ(journal[0], "Spine<Flame") << c.what;
        EXPECT_EQ(journal[1], "Flame<Spine") << c.what;
    }
}

}  // namespace
}  // namespace us::test
