/*
 * Builds jointed figures of five boxes and follows them from kinematic to simulated and back to
 * kinematic. Bones are nested transforms under a root that has no body of its own, so the tests
 * move the root and check that the bodies follow, and let the bodies fall and check that the
 * transforms agree. Bones and bodies are kept in parallel lists that grow with each figure built.
 * Moves and impulses are followed by steps before anything is read, as the simulation takes them
 * up there.
 */
#include <cmath>
#include <iterator>

#include "engine/physics/ConfigurableJoint.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace us::test {
namespace {

// A zombie's life as the physics sees it: parts nested bone under bone, each with its own body
// and a joint to its parent's, kinematic while it lives, then a rag doll, then frozen.
class Ragdoll : public PhysicsScene {
protected:
    // The parent is an index into the table below, -1 meaning the figure's root. Size and centre
    // describe the box in the bone's own space.
    struct Part {
        const char* name;
        int parent;
        Vec3 joint;  // bone origin in the parent's space
        Vec3 size;
        Vec3 centre;
    };
    // A parent must stand before its children, because building looks it up among the bones
    // already made. Heights add up along the chain: hips at 0.95, a leg's origin at 0.85, and the
    // bottom of its box at 0.85 - 0.42 - 0.425 = 0.005, just above the root.
    static inline const Part kParts[] = {
        {"Hips", -1, {0, 0.95f, 0}, {0.34f, 0.2f, 0.22f}, {0, 0, 0}},
        {"Torso", 0, {0, 0.1f, 0}, {0.4f, 0.5f, 0.24f}, {0, 0.25f, 0}},
        {"Head", 1, {0, 0.52f, 0}, {0.22f, 0.26f, 0.24f}, {0, 0.13f, 0}},
        {"LeftLeg", 0, {-0.1f, -0.1f, 0}, {0.15f, 0.85f, 0.15f}, {0, -0.42f, 0}},
        {"RightLeg", 0, {0.1f, -0.1f, 0}, {0.15f, 0.85f, 0.15f}, {0, -0.42f, 0}},
    };

    GameObject* root = nullptr;
    std::vector<Transform*> bones;
    std::vector<Rigidbody*> bodies;

    // Adds a zombie; parts of earlier ones stay in `bones` and `bodies`, in order.
    void Build(Vec3 at) {
        BuildScope scope;
        root = GameObject::Create("Zombie");
        root->transform()->SetPosition(at);
        // Offset of this figure's first part in the shared lists. For the third figure it is 10,
        // so its torso, part 1, is at 11.
        const size_t first = bones.size();
        for (const Part& p : kParts) {
            Transform* parent = p.parent < 0 ? root->transform() : bones[first + size_t(p.parent)];
            GameObject* bone = GameObject::Create(p.name, parent);
            bone->transform()->SetLocalPosition(p.joint);
            auto* box = bone->AddComponent<BoxCollider>();
            box->size = p.size;
            box->center = p.centre;
            auto* rb = bone->AddComponent<Rigidbody>();
            rb->SetMass(5);
            rb->SetDrag(0.1f);
            rb->SetAngularDrag(0.5f);
            rb->SetIsKinematic(true);
            // The hips have no parent body, so they carry no joint and the other parts hang from
            // them.
            if (p.parent >= 0) {
                auto* j = bone->AddComponent<ConfigurableJoint>();
                j->connectedBody = bodies[first + size_t(p.parent)];
                j->angularXMotion = j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Limited;
            }
            bones.push_back(bone->transform());
            bodies.push_back(rb);
        }
    }
    void SetKinematic(bool on) {
        for (Rigidbody* rb : bodies)
            rb->SetIsKinematic(on);
    }
    bool AllAsleep() const {
        for (Rigidbody* rb : bodies)
            if (!rb->IsSleeping()) return false;
        return true;
    }
    // Each part's transform agrees with its simulated body, and each joint holds.
    void ExpectPosesAgree(const char* when) {
        // The list index is used directly on the parts table, so this works for a scene with a
        // single figure.
        for (size_t i = 0; i < bones.size(); ++i) {
            Transform* t = bones[i];
            Vec3 centre = t->position() + t->rotation() * kParts[i].centre;
            EXPECT_LT(glm::length(centre - bodies[i]->worldCenterOfMass()), 1e-3f)
                << when << ": " << kParts[i].name;
            if (kParts[i].parent < 0) continue;
            // Where the parent says the joint is, against where the bone really is. The 3 cm
            // allowance leaves room for the solver's stretch, while transform and body must match
            // to 1 mm.
            Vec3 anchor = t->parent()->TransformPoint(kParts[i].joint);
            EXPECT_LT(glm::length(anchor - t->position()), 0.03f) << when << ": joint of " << kParts[i].name;
        }
    }
};

TEST_F(Ragdoll, FollowsItsRigThenFallsSettlesSleepsAndSinksWhenFrozen) {
    Ground();
    Build(Vec3(0, 0.05f, 0));
    Steps(5);
    root->transform()->SetPosition(Vec3(2, 0.05f, 1));
    Steps(1);
    ExpectPosesAgree("kinematic, rig moved");
    EXPECT_NEAR(bodies[0]->worldCenterOfMass().x, 2, 1e-4f);

    SetKinematic(false);
    // On a 5 kg part by itself, an impulse of 30 would give 6 m/s; the joints spread it over the
    // figure.
    bodies[1]->AddForce(Vec3(0, 0, 30), ForceMode::Impulse);
    Steps(10);
    EXPECT_LT(bodies[1]->velocity().y, -0.1f) << "the torso topples";
    ASSERT_TRUE(engine.RunUntil([&] { return AllAsleep(); }, 60 * 5)) << "asleep within 5 s";
    ExpectPosesAgree("at rest");
    EXPECT_LT(bones[1]->position().y, 0.5f) << "lying down";
    for (Rigidbody* rb : bodies)
        EXPECT_GT(rb->worldCenterOfMass().y, 0.05f) << "on the ground, not in it";

    // Frozen and sunk, as a corpse leaves the view.
    SetKinematic(true);
    std::vector<float> heights;
    for (Rigidbody* rb : bodies)
        heights.push_back(rb->worldCenterOfMass().y);
    // 200 steps of 5 mm lower the root by 1 m. Kinematic bodies are not held up by the ground, so
    // each centre must drop by that same metre.
    for (int i = 0; i < 200; ++i) {
        root->transform()->SetPosition(root->transform()->position() - Vec3(0, 0.005f, 0));
        Steps(1);
    }
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_NEAR(bodies[i]->worldCenterOfMass().y, heights[i] - 1, 1e-3f) << kParts[i].name;
}

// However many die in the same frame, each corpse settles and sleeps as a lone one does.
TEST_F(Ragdoll, TenKilledInOneFrameAllFallAsleep) {
    Ground();
    constexpr int kDolls = 10;
    for (int k = 0; k < kDolls; ++k)
        Build(Vec3(-4.0f + 0.9f * float(k), 0.05f, 0));
    Steps(5);
    SetKinematic(false);
    for (int k = 0; k < kDolls; ++k) {
        // Turns the push by 0.7 radians from one figure to the next, so the ten fall in different
        // directions. They stand 0.9 m apart, close enough to land on one another.
        float a = float(k) * 0.7f;
        // The parts table has five entries, so k × 5 + 1 picks the torso of figure k.
        bodies[size_t(k) * std::size(kParts) + 1]->AddForce(Vec3(std::cos(a), 0.2f, std::sin(a)) * 30.0f,
                                                            ForceMode::Impulse);
    }
    Steps(10);
    ASSERT_TRUE(engine.RunUntil([&] { return AllAsleep(); }, 60 * 5)) << "all asleep within 5 s";
    Steps(50);
    EXPECT_TRUE(AllAsleep()) << "and they stay asleep";
}

TEST_F(Ragdoll, MovingTheRootOfASimulatedBodyMovesEveryPartThere) {
    Build(Vec3(0, 5, 0));
    // With no gravity and no ground, the shift measured below comes from moving the root alone.
    for (Rigidbody* rb : bodies)
        rb->SetUseGravity(false);
    SetKinematic(false);
    Steps(3);
    std::vector<Vec3> before;
    for (Rigidbody* rb : bodies)
        before.push_back(rb->worldCenterOfMass());
    // The bodies are simulated now, yet a change to the transform above them must still carry
    // them: 3 m in x and nothing in y, with the joints intact.
    root->transform()->SetPosition(Vec3(3, 5, 0));
    Steps(1);
    for (size_t i = 0; i < bodies.size(); ++i) {
        Vec3 moved = bodies[i]->worldCenterOfMass() - before[i];
        EXPECT_NEAR(moved.x, 3, 1e-3f) << kParts[i].name;
        EXPECT_NEAR(moved.y, 0, 1e-3f) << kParts[i].name;
    }
    ExpectPosesAgree("after the move");
}

}  // namespace
}  // namespace us::test
