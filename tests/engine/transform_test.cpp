/*
 * Checks the engine core's ground rules: angle and normalising helpers, parented transforms,
 * object handles and random ranges. Tests that need objects build a local Engine before the first
 * GameObject::Create and then work on raw pointers to what it returns. The transform tests change
 * one end of a hierarchy and read the result at the other, in world and in local space. Floating
 * point results are compared within a tolerance, while fallback values must match exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/core/Core.h"

namespace us::test {
namespace {

// Compares axis by axis, so eps bounds the error on one axis, not the distance. A NaN component
// fails, since no comparison with it holds.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, AxesAndEulerAnglesFollowTheWorldConventions) {
    // Turning forward by +90 degrees about y gives right; pitching +90 about x looks down.
    ExpectNear(math::Euler(0, 90, 0) * math::kForward, math::kRight);
    ExpectNear(math::Euler(90, 0, 0) * math::kForward, Vec3(0, -1, 0));
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}}, {{-10, -90, 0}, {350, 270, 0}}, {{0, 720, 0}, {0, 0, 0}},
        {{0, 0, -45}, {0, 0, 315}},   {{30, 200, 10}, {30, 200, 10}},
    };
    for (auto& c : cases) {
        Vec3 e = math::EulerAngles(math::Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // The half degree shift moves the wrap point away from 0: a result of 359.999 becomes
            // 360.499, wraps to 0.499 and ends as -0.001, which is near an expected 0.
            EXPECT_NEAR(std::fmod(e[i] + 0.5f, 360.0f) - 0.5f, std::fmod(c.out[i] + 0.5f, 360.0f) - 0.5f,
                        1e-2)
                << "axis " << i << " of " << c.in.x << "," << c.in.y << "," << c.in.z;
        }
    }
    EXPECT_NEAR(math::DeltaAngle(350, 10), 20.0f, 1e-4);
    EXPECT_NEAR(math::SignedAngle(math::kForward, math::kRight, math::kUp), 90.0f, 1e-3);
}

TEST(Math, SafeNormalizeAndInverseTrigNeverGiveNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The huge vector is there because 3e38 squared overflows a float, so a plain length would be
    // infinite and the result zero. The tiny one has a direction but counts as zero, so noise does
    // not grow into a full unit vector.
    struct VecCase {
        const char* name;
        Vec3 in, out;
    } vecs[] = {
        {"unit", {0, 0, 2}, {0, 0, 1}},
        {"diagonal", {3, 0, -4}, {0.6f, 0, -0.8f}},
        {"tiny, as a stick at rest", {1e-7f, 0, 0}, {0, 0, 0}},
        {"zero", {0, 0, 0}, {0, 0, 0}},
        {"huge but finite", {3e38f, 3e38f, 0}, {0.70710678f, 0.70710678f, 0}},
        {"NaN", {nan, 1, 0}, {0, 0, 0}},
        {"infinite", {inf, 0, 0}, {0, 0, 0}},
    };
    for (auto& c : vecs) {
        SCOPED_TRACE(c.name);
        ExpectNear(math::Normalize(c.in), c.out, 1e-5f);
    }
    EXPECT_EQ(math::Normalize(Quat(0, 0, 0, 0)), math::Identity());
    EXPECT_EQ(math::Normalize(Quat(nan, 0, 0, 0)), math::Identity());
    EXPECT_NEAR(glm::length(math::Normalize(Quat(2, 0, 2, 0))), 1.0f, 1e-6f);

    // Inputs beyond -1 and 1 count as the nearest end, where the standard functions would return
    // NaN: -1.5 acts as -1, with acos pi and asin -pi/2.
    struct TrigCase {
        float in, acos, asin;
    } trig[] = {
        {1.0000001f, 0, math::kPi / 2}, {-1.5f, math::kPi, -math::kPi / 2}, {0, math::kPi / 2, 0},
        {0.5f, math::kPi / 3, math::kPi / 6},
    };
    for (auto& c : trig) {
        EXPECT_NEAR(math::Acos(c.in), c.acos, 1e-6f) << c.in;
        EXPECT_NEAR(math::Asin(c.in), c.asin, 1e-6f) << c.in;
    }

    // What game input feeds a transform stays a rotation.
    Engine engine;
    Transform* t = GameObject::Create("t")->transform();
    t->SetRotation(Quat(nan, nan, 0, 0));
    EXPECT_EQ(t->rotation(), math::Identity());
    t->SetForward(Vec3(nan, 0, 1));
    EXPECT_EQ(t->rotation(), math::Identity());
    t->SetLocalRotation(Quat(0, 0, 0, 0));
    EXPECT_EQ(t->localRotation(), math::Identity());
}

TEST(Transform, ParentingKeepsTheWorldOrTheLocalPose) {
    Engine engine;
    Transform* parent = GameObject::Create("p")->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* kept = GameObject::Create("kept")->transform();
    kept->SetPosition({10, 0, 5});
    // Keeping the world pose means working out a new local one: the offset (0, 0, 5) from the
    // parent, turned back by 90 degrees, is (-5, 0, 0), and halving it for the parent's scale
    // gives -2.5.
    kept->SetParent(parent, true);
    ExpectNear(kept->position(), {10, 0, 5});
    ExpectNear(kept->localPosition(), {-2.5f, 0, 0});
    ExpectNear(kept->lossyScale(), {1, 1, 1});

    Transform* local = GameObject::Create("local")->transform();
    local->SetLocalPosition({0, 0, 1});
    local->SetParent(parent, false);
    ExpectNear(local->position(), {12, 0, 0});  // forward of the parent is +x, scaled by 2
    ExpectNear(local->forward(), math::kRight);
    ExpectNear(parent->InverseTransformPoint(local->position()), {0, 0, 1});

    EXPECT_EQ(parent->childCount(), 2);
    EXPECT_EQ(parent->GetChild(1), local);
    EXPECT_EQ(local->root(), parent);
    local->SetParent(nullptr);
    ExpectNear(local->position(), {12, 0, 0});
    EXPECT_EQ(parent->childCount(), 1);
    // kept is still a child of parent, so accepting this would close a loop that a walk up to the
    // root could never leave.
    parent->SetParent(kept);  // a cycle is refused
    EXPECT_EQ(parent->parent(), nullptr);
}

// A matrix remembered by a grandchild goes stale when something above it changes. So the test
// reads it, makes one change, and expects the next read to agree with TransformPoint and
// position().
TEST(Transform, WorldMatrixFollowsEveryChangeAboveIt) {
    Engine engine;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a->transform());
    GameObject* c = GameObject::Create("c", b->transform());
    GameObject* other = GameObject::Create("other");
    other->transform()->SetPosition({0, 5, 0});
    Transform* t = c->transform();
    t->SetLocalPosition({0, 0, 1});
    // The steps share one tree and must stay in order: moving b under other cuts t off from a, and
    // the next step puts t directly under a, so that the last two changes reach it again.
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"grandparent moves",
         [&] {
             a->transform()->SetPosition({3, 0, 0});
         }},
        {"parent turns", [&] { b->transform()->SetLocalRotation(math::Euler(0, 90, 0)); }},
        {"parent scales",
         [&] {
             b->transform()->SetLocalScale({2, 2, 2});
         }},
        {"grandparent rotates by Rotate",
         [&] {
             a->transform()->Rotate({0, 0, 30});
         }},
        {"itself set in world space",
         [&] {
             t->SetPosition({1, 1, 1});
         }},
        {"parent reparented", [&] { b->transform()->SetParent(other->transform(), false); }},
        {"itself reparented, world pose kept", [&] { t->SetParent(a->transform()); }},
        {"new parent moves",
         [&] {
             a->transform()->Translate({0, 2, 0}, true);
         }},
        {"euler angles of the parent",
         [&] {
             a->transform()->SetLocalEulerAngles({10, 20, 30});
         }},
    };
    const Vec3 probe{0.5f, -1, 2};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        (void)t->localToWorldMatrix();  // cached before the change
        step.change();
        Vec3 viaMatrix = Vec3(t->localToWorldMatrix() * Vec4(probe, 1));
        Vec3 viaChain = t->TransformPoint(probe);
        EXPECT_NEAR(glm::distance(viaMatrix, viaChain), 0, 1e-4f);
        EXPECT_NEAR(glm::distance(Vec3(t->localToWorldMatrix()[3]), t->position()), 0, 1e-4f);
    }
}

TEST(Transform, LookAtAndFind) {
    Engine engine;
    Transform* t = GameObject::Create("eye")->transform();
    t->SetPosition({1, 0, 1});
    t->LookAt(Vec3(1, 0, -4));
    ExpectNear(t->forward(), {0, 0, -1});
    ExpectNear(t->up(), math::kUp);
    // The same half turn could be written as 180 about both x and z with y at 0; this settles on
    // the plain yaw.
    EXPECT_NEAR(t->eulerAngles().y, 180.0f, 1e-3);

    Transform* a = GameObject::Create("a", t)->transform();
    Transform* b = GameObject::Create("b", a)->transform();
    EXPECT_EQ(t->Find("a/b"), b);
    EXPECT_EQ(t->Find("b"), nullptr);
    EXPECT_EQ(t->FindDeep("b"), b);
    EXPECT_TRUE(b->IsChildOf(*t));
}

TEST(Handles, ReadEmptyAfterDestructionEvenWhenTheSlotIsReused) {
    Engine engine;
    GameObject* a = GameObject::Create("a");
    // The handle has to recognise the object itself and not just its address, because a new object
    // may be placed where the old one was.
    Ref<GameObject> ref = a;
    int id = a->GetInstanceID();
    DestroyImmediate(a);
    EXPECT_FALSE(ref);
    GameObject* b = GameObject::Create("b");  // likely takes the freed slot
    EXPECT_FALSE(ref);
    EXPECT_NE(b->GetInstanceID(), id);
    EXPECT_TRUE(Ref<GameObject>(b));
}

TEST(RandomRanges, IntegersExcludeTheTopAndFloatsIncludeBothEnds) {
    Random::InitState(42);
    bool sawLow = false, sawTop = false;
    // The fixed seed makes the draws repeat from run to run, and 2000 of them over three values
    // leave practically no chance of missing 0 or 2.
    for (int i = 0; i < 2000; ++i) {
        // The argument types choose the rule: integers give 0, 1 or 2 here, while the float
        // overload below may return either end.
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawTop |= v == 2;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f);
        ASSERT_NEAR(glm::length(Random::onUnitSphere()), 1.0f, 1e-4);
    }
    EXPECT_TRUE(sawLow && sawTop);
    // An empty integer range gives its lower bound instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(7);
    float first = Random::value();
    Random::InitState(7);
    EXPECT_EQ(Random::value(), first);
}

}  // namespace
}  // namespace us::test
