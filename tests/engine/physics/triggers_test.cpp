/*
 * Builds small physics scenes, steps them and checks which contact callbacks arrive, how often and
 * in what order. A log component on an object turns each callback it hears into a line of text,
 * and the tests count those lines after stepping. The log holds just what arrives after it was
 * added, so it is attached before the steps whose events matter. Where solids should pass through
 * or hold one another, the tests read the height at which a ball ends up instead.
 */
#include <algorithm>

#include "engine/physics/CharacterMover.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace us::test {
namespace {

// Counts what its object hears, by the name of the other collider's object.
struct ContactLog : Component {
    // Lines stay in order of arrival and are not cleared between the stages of a test, so a count
    // is a running total since the log was added.
    std::vector<std::string> lines;
    void OnTriggerEnter(Collider& c) override { lines.push_back("enter " + c.gameObject()->name); }
    void OnTriggerStay(Collider& c) override { lines.push_back("stay " + c.gameObject()->name); }
    void OnTriggerExit(Collider& c) override { lines.push_back("exit " + c.gameObject()->name); }
    // For solid contacts just the start is logged; a resting contact adds no further lines.
    void OnCollisionEnter(const Collision& c) override { lines.push_back("hit " + c.gameObject()->name); }
    // Matches whole lines, so the name in the text must be exact, and a line that never came gives
    // 0.
    int Count(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }
};

class Triggers : public PhysicsScene {
protected:
    ContactLog* Log(GameObject* go) { return go->AddComponent<ContactLog>(); }
};

TEST_F(Triggers, KinematicBodyThroughATriggerEntersOnceStaysEachStepAndExitsOnce) {
    GameObject* zone = Box("zone", Vec3(0, 0, 0), Vec3(2, 2, 2), 0, true);
    Rigidbody* mover = Ball("mover", Vec3(-3, 0, 0), 0.25f, true);
    ContactLog* zoneLog = Log(zone);
    ContactLog* moverLog = Log(mover->gameObject());
    int inside = 0;
    // The centre goes from -3 to 2.9 in steps of 0.1. It overlaps the zone while it is within 1 +
    // 0.25 of the origin, so the first step inside is 18 (x = -1.2) and the last is 42 (x = 1.2).
    for (int step = 0; step < 60; ++step) {
        mover->transform()->SetPosition(Vec3(-3 + 0.1f * float(step), 0, 0));
        // The size is taken before the step because an old "stay mover" may still be the last
        // line. A step adds at most one to the tally, so the comparison with the full count below
        // would fail if one step raised two stays.
        size_t before = zoneLog->lines.size();
        Steps(1);
        if (zoneLog->lines.size() > before && zoneLog->lines.back() == "stay mover") ++inside;
    }
    EXPECT_EQ(zoneLog->Count("enter mover"), 1);
    EXPECT_EQ(zoneLog->Count("exit mover"), 1);
    // The ball (radius 0.25) overlaps the 2 m zone over 2.5 m of travel: 25 steps, the first
    // of which is the enter.
    EXPECT_NEAR(zoneLog->Count("stay mover"), 24, 1);
    EXPECT_EQ(inside, zoneLog->Count("stay mover"));
    EXPECT_EQ(zoneLog->lines.front(), "enter mover");
    EXPECT_EQ(zoneLog->lines.back(), "exit mover");
    EXPECT_EQ(moverLog->Count("enter zone"), 1) << "both sides hear it";
    EXPECT_EQ(moverLog->Count("exit zone"), 1);
}

TEST_F(Triggers, DisablingAColliderInsideATriggerRaisesExit) {
    GameObject* zone = Box("zone", Vec3(0), Vec3(4, 4, 4), 0, true);
    ContactLog* log = Log(zone);
    Rigidbody* ball = Ball("ball", Vec3(0), 0.5f, true);
    Steps(3);
    // An assert, since the totals further down (a second enter, a second exit) build on this first
    // one.
    ASSERT_EQ(log->Count("enter ball"), 1);
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    Steps(2);
    EXPECT_EQ(log->Count("exit ball"), 1);
    ball->GetComponent<SphereCollider>()->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(log->Count("enter ball"), 2) << "enabled again inside: a new enter";
    ball->gameObject()->SetActive(false);
    Steps(2);
    EXPECT_EQ(log->Count("exit ball"), 2) << "deactivating the object does the same";
}

// Both boxes overlap the zone from the start, one solid and one itself a trigger, so the silence
// comes from the lack of a body and not from a lack of overlap.
TEST_F(Triggers, PairsWithoutABodyOrMoverRaiseNothing) {
    GameObject* zone = Box("zone", Vec3(0), Vec3(4, 4, 4), 0, true);
    ContactLog* log = Log(zone);
    Box("wall", Vec3(0), Vec3(1, 1, 1));
    Box("other zone", Vec3(0.5f, 0, 0), Vec3(1, 1, 1), 0, true);
    Steps(5);
    EXPECT_TRUE(log->lines.empty());
    {
        BuildScope scope;
        GameObject* rig = GameObject::Create("rig");
        // The zone reaches 2 from the origin on each axis, so the mover starts inside it and needs
        // no motion to be heard.
        rig->transform()->SetPosition(Vec3(1, -0.9f, 0));
        rig->AddComponent<CharacterMover>();
    }
    Steps(2);
    EXPECT_EQ(log->Count("enter rig"), 1) << "a character mover counts as a body";
}

TEST_F(Triggers, ATriggerOnABodyHearsOtherBodiesButNeverItsOwn) {
    Rigidbody* hand = Ball("hand", Vec3(0), 0.25f, true);
    GameObject* grip;
    {
        BuildScope scope;
        // The grip is a child of the hand and gets no Rigidbody of its own, so its trigger belongs
        // to the hand's body.
        grip = GameObject::Create("grip", hand->transform());
        auto* sphere = grip->AddComponent<SphereCollider>();
        // Wide enough to reach the other ball, whose surface starts at x = 0.5 - 0.25 = 0.25. The
        // hand's own ball of radius 0.25 lies wholly inside this sphere too, so geometry alone
        // would raise an enter for it.
        sphere->radius = 0.4f;
        sphere->isTrigger = true;
    }
    ContactLog* log = Log(grip);
    Ball("other", Vec3(0.5f, 0, 0), 0.25f, true);
    Steps(3);
    EXPECT_EQ(log->Count("enter other"), 1);
    EXPECT_EQ(log->Count("enter hand"), 0);
    EXPECT_EQ(log->Count("stay hand"), 0);
}

// A trigger touches a body while their surfaces meet, whatever the two shapes: a hair apart
// it hears nothing, sunk in a little or with their centres close together it stays; on a body
// of two shapes it hears the shape it touches.
TEST_F(Triggers, ATriggerTouchesAShapeExactlyWhileTheirSurfacesMeet) {
    // Unscoped, so that a value converts to a number in the failure label built below.
    enum Shape { kSphere, kCapsule, kBox };
    // Every shape reaches 0.5 from its centre along x.
    auto shape = [](GameObject* go, Shape s, bool trigger) {
        Collider* c = nullptr;
        if (s == kSphere) {
            // The sphere and the box keep their default sizes. The spacing of the pairs relies on
            // these reaching 0.5 along x, so a change of default would shift the gaps.
            c = go->AddComponent<SphereCollider>();
        } else if (s == kCapsule) {
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->radius = 0.5f;
            capsule->height = 2;
            c = capsule;
        } else {
            c = go->AddComponent<BoxCollider>();
        }
        c->isTrigger = trigger;
    };
    struct Case {
        float gap;  // between the surfaces along x
        bool touching;
    };
    // The last gap puts the centres 1 - 0.9 = 0.1 apart, deep inside each other, where a test of
    // surfaces alone could miss the overlap.
    const Case cases[] = {{0.015f, false}, {-0.02f, true}, {-0.9f, true}};
    // What is needed to check a pair later: all 3 x 3 x 3 = 27 pairs are placed first and then
    // simulated together.
    struct Placed {
        ContactLog* log;
        std::string body, what;
        bool touching;
    };
    std::vector<Placed> placed;
    float z = 0;
    for (Shape t : {kSphere, kCapsule, kBox})
        for (Shape b : {kSphere, kCapsule, kBox})
            for (const Case& c : cases) {
                // A lane of its own for the pair, 10 apart along z, far more than any shape's
                // size, so that neighbours cannot touch.
                z += 10;
                // The name is made before the pair is stored, so the numbers run from 0 and no two
                // bodies share a log line.
                std::string name = "body " + std::to_string(placed.size());
                GameObject* zone;
                {
                    BuildScope scope;
                    zone = GameObject::Create("zone");
                    zone->transform()->SetPosition(Vec3(0, 0, z));
                    shape(zone, t, true);
                    GameObject* body = GameObject::Create(name);
                    // Both shapes reach 0.5 towards each other, so centres 1 apart would just
                    // touch and the gap is added to that.
                    body->transform()->SetPosition(Vec3(1 + c.gap, 0, z));
                    shape(body, b, false);
                    body->AddComponent<Rigidbody>()->SetIsKinematic(true);
                }
                placed.push_back({Log(zone), name,
                                  "trigger " + std::to_string(t) + " body " + std::to_string(b) + " gap " +
                                      std::to_string(c.gap),
                                  c.touching});
            }
    Steps(3);
    for (const Placed& p : placed) {
        EXPECT_EQ(p.log->Count("enter " + p.body), p.touching ? 1 : 0) << p.what;
        // Of the three steps the first raises the enter and the other two a stay.
        EXPECT_EQ(p.log->Count("stay " + p.body), p.touching ? 2 : 0) << p.what;
    }

    GameObject* zone = Box("zone", Vec3(0, 0, -10), Vec3(1, 1, 1), 0, true);
    ContactLog* log = Log(zone);
    {
        BuildScope scope;
        GameObject* body = GameObject::Create("near part");
        body->transform()->SetPosition(Vec3(3, 0, -10));
        body->AddComponent<SphereCollider>();
        GameObject* far = GameObject::Create("far part", body->transform());
        // This puts the child at x = 1, where its sphere reaches down to 0.5, the face of the
        // zone. The parent's sphere at x = 3 ends at 2.5 and stays clear.
        far->transform()->SetLocalPosition(Vec3(-2, 0, 0));
        far->AddComponent<SphereCollider>();
        // The one Rigidbody sits on the parent and takes in both spheres. The callback must still
        // name the object of the sphere that touches, not the one that holds the body.
        body->AddComponent<Rigidbody>()->SetIsKinematic(true);
    }
    Steps(2);
    EXPECT_EQ(log->Count("enter far part"), 1);
    EXPECT_EQ(log->Count("enter near part"), 0);
}

TEST_F(Triggers, ABodyAsleepInAStillTriggerStaysUntilItLeaves) {
    Ground();
    GameObject* zone = Box("zone", Vec3(0, 1, 0), Vec3(4, 2, 4), 0, true);
    ContactLog* log = Log(zone);
    Rigidbody* ball = Ball("ball", Vec3(0, 0.6f, 0));
    engine.RunSeconds(4);
    ASSERT_TRUE(ball->IsSleeping()) << "landed and at rest";
    // How many stays came while the ball fell and settled is not fixed, so the check is on the
    // increase over the next ten steps.
    int before = log->Count("stay ball");
    Steps(10);
    EXPECT_EQ(log->Count("stay ball"), before + 10) << "both at rest, it is still inside";
    // Well outside the zone, which ends at x = 2. Moving the transform of a sleeping body has to
    // be noticed for the exit to come.
    ball->transform()->SetPosition(Vec3(10, 0.5f, 0));
    Steps(2);
    EXPECT_EQ(log->Count("exit ball"), 1);
}

TEST_F(Triggers, FallingBodyRaisesCollisionEnterOnBothSidesOnce) {
    GameObject* ground = Ground();
    ContactLog* groundLog = Log(ground);
    Rigidbody* ball = Ball("ball", Vec3(0, 2, 0));
    ContactLog* ballLog = Log(ball->gameObject());
    struct Normal : Component {
        Vec3 n{0};
        void OnCollisionEnter(const Collision& c) override {
            // Without contacts the normal stays zero, and the check on its y fails instead of the
            // code reading an empty list.
            if (!c.contacts.empty()) n = c.contacts[0].normal;
        }
    };
    auto* normal = ball->gameObject()->AddComponent<Normal>();
    // Long enough to land and then rest, so the counts of one also show that a lasting contact
    // does not raise the enter again.
    engine.RunSeconds(2);
    EXPECT_EQ(ballLog->Count("hit ground"), 1);
    EXPECT_EQ(groundLog->Count("hit ball"), 1);
    EXPECT_NEAR(normal->n.y, 1, 1e-3f) << "the normal points from the ground to the ball";
}

// Kinematic and static solids do not meet: a body lying on the ground meets it each time it
// turns dynamic there, and stays on it.
TEST_F(Triggers, ABodyLyingOnTheGroundHitsItEachTimeItTurnsDynamic) {
    // Its top is at y = -0.05 + 0.05 = 0, so the ball of radius 0.5 at height 0.5 touches it
    // without having to fall.
    Box("ground", Vec3(0, -0.05f, 0), Vec3(40, 0.1f, 40));
    Rigidbody* ball = Ball("ball", Vec3(0, 0.5f, 0), 0.5f, true);
    ContactLog* log = Log(ball->gameObject());
    for (int turn = 1; turn <= 2; ++turn) {
        engine.RunSeconds(0.5);
        // The log runs on over both turns: the kinematic halves expect totals of 0 and 1, the
        // dynamic halves 1 and 2. Turning kinematic again must not add a hit.
        EXPECT_EQ(log->Count("hit ground"), turn - 1) << "kinematic, turn " << turn;
        ball->SetIsKinematic(false);
        engine.RunSeconds(1);
        EXPECT_EQ(log->Count("hit ground"), turn) << "dynamic, turn " << turn;
        EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f)
            << "stays on the thin ground, turn " << turn;
        ball->SetIsKinematic(true);
    }
}

TEST_F(Triggers, TheLayerMatrixKeepsIgnoredLayersApart) {
    int noCollision = LayerMask::NameToLayer("noCollision");
    int water = LayerMask::NameToLayer("Water");
    Physics::IgnoreLayerCollision(noCollision, water);
    // Asked with the layers swapped, because the setting has to hold in both directions.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(water, noCollision));
    // Its top is at y = 0.25, so a ball of radius 0.25 that lands on it rests at 0.5. A height
    // below -1 is clear of its underside at -0.25 and means the ball fell right through.
    GameObject* part = Box("body part", Vec3(0, 0, 0), Vec3(4, 0.5f, 4), water);
    Body(part, true);
    Rigidbody* hand = Ball("hand", Vec3(0, 2, 0), 0.25f, false, noCollision);
    Rigidbody* other = Ball("other", Vec3(1, 2, 0), 0.25f, false, 0);
    engine.RunSeconds(1);
    EXPECT_LT(hand->transform()->position().y, -1) << "falls through the ignored layer";
    EXPECT_NEAR(other->transform()->position().y, 0.5f, 0.05f) << "lands on it";

    // Moving a body onto an ignored layer at run time lets it go.
    other->gameObject()->layer = noCollision;
    engine.RunSeconds(1);
    EXPECT_LT(other->transform()->position().y, -1);
}

TEST_F(Triggers, BodiesOfOneCollisionGroupPassThroughEachOther) {
    Ground();
    Rigidbody* lower = Ball("lower", Vec3(0, 0.5f, 0));
    Rigidbody* upper = Ball("upper", Vec3(0, 2, 0));
    Rigidbody* stranger = Ball("stranger", Vec3(0, 4, 0));
    // The stranger is left out of group 7 at first, so it still collides with both members.
    lower->SetCollisionGroup(7);
    upper->SetCollisionGroup(7);
    engine.RunSeconds(1.5f);
    EXPECT_NEAR(upper->transform()->position().y, 0.5f, 0.05f) << "falls through its own group";
    // Both members now lie at 0.5 in the same place, and the stranger rests one ball's diameter
    // above them.
    EXPECT_NEAR(stranger->transform()->position().y, 1.5f, 0.05f) << "lands on the group";

    // Joining the group at run time lets go of the pair already touching.
    stranger->SetCollisionGroup(7);
    engine.RunSeconds(1.5f);
    EXPECT_NEAR(stranger->transform()->position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace us::test
