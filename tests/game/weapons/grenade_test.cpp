#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/MessageNames.h"
#include "game/weapons/GrenadeExplosion.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace us::test {
namespace {

// A body of a few colliders under one root, counting the blasts it is told of.
class BlastVictim : public Component {
public:
    int told = 0;
    Vec3 centre{0, 0, 0};
    static void Messages(MessageTable& m) { m.On(msg::kGrenadeExplosion, &BlastVictim::Blast); }
    void Blast(Vec3 at) {
        ++told;
        centre = at;
    }
};

BlastVictim* Victim(Vec3 at, int parts) {
    BuildScope scope;
    GameObject* root = GameObject::Create("Victim");
    root->transform()->SetPosition(at);
    auto* v = root->AddComponent<BlastVictim>();
    for (int i = 0; i < parts; ++i) {
        GameObject* part = GameObject::Create("Part", root->transform());
        part->transform()->SetLocalPosition({0, 0.5f + 0.6f * float(i), 0});
        part->AddComponent<BoxCollider>()->size = Vec3(0.4f);
    }
    return v;
}

TEST(Grenades, AThrownGrenadeExplodesAfterItsFuseTellingEveryRootInItsRadius) {
    WeaponFixture f;
    f.Seconds(1);
    Vec3 at{20, 0.3f, 20};
    BlastVictim* near = Victim(at + Vec3(2, 0, 0), 3);
    BlastVictim* edge = Victim(at + Vec3(0, 0, 9), 1);
    BlastVictim* far = Victim(at + Vec3(0, 0, 14), 1);
    Ref<GameObject> g(Resources::Instantiate(f.pm->grenade, at, math::Identity()));
    ASSERT_TRUE(g && g->GetComponent<GrenadeExplosion>());
    f.Seconds(GrenadeExplosion::kFuse - 0.1);
    EXPECT_TRUE(GameEvents::OfType("explosion").empty()) << "not before the fuse";
    f.Seconds(0.2);
    auto blasts = GameEvents::OfType("explosion");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0].fields["objects"], 3) << "the two victims in range and the floor";
    EXPECT_EQ(near->told, 3) << "once per collider in range; the receiver acts on the first";
    EXPECT_EQ(edge->told, 1);
    EXPECT_EQ(far->told, 0);
    EXPECT_LT(glm::length(near->centre - g->transform()->position()), 1e-3f);
    f.Seconds(3.1);
    EXPECT_FALSE(g) << "cleared 3 s after the blast";
    EXPECT_EQ(GameEvents::OfType("explosion").size(), 1u);
}

TEST(Grenades, AContactBombletExplodesOnceIgnitorDelayAfterItsFirstContact) {
    WeaponFixture f;
    GameObject* g = Resources::Instantiate(f.pm->grenade, {10, 3, 10}, math::Identity());
    auto* charge = g->GetComponent<GrenadeExplosion>();
    charge->contactExploder = true;
    charge->ignitorDelay = 0.5f;
    f.Seconds(0.5);  // falling
    EXPECT_TRUE(GameEvents::OfType("explosion").empty());
    f.Seconds(1.5);  // lands, bounces, goes off once
    EXPECT_EQ(GameEvents::OfType("explosion").size(), 1u);
    f.Seconds(1);
    EXPECT_EQ(GameEvents::OfType("explosion").size(), 1u);
}

}  // namespace
}  // namespace us::test
