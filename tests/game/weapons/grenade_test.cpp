/*
 * Runs grenades and air-strike bomblets through the engine and judges them by what they leave:
 * recorded explosion events, counters on victims placed nearby, and references that turn false
 * once an object is gone. A charge is instantiated directly, thrown by the player through
 * ThrowOne, or dropped inside a cluster bomb. The timed tests step to just before the expected
 * moment and then just past it, so a blast that is early, late or repeated fails. The event list
 * belongs to the whole scene, so its size counts the blasts of all charges together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "content/loot/Loot.h"
#include "content/rig/Weapons.h"
#include "content/zombies/ZombieTemplates.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/MessageNames.h"
#include "game/weapons/CasseteBomb.h"
#include "game/weapons/GrenadeExplosion.h"
#include "game/zombies/ZombieManager.h"
#include "tests/CaseNames.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace us::test {
namespace {

// A body of a few colliders under one root, counting the blasts it is told of.
class BlastVictim : public Component {
public:
    // Counts deliveries instead of setting a flag, so a test can tell one message from several.
    int told = 0;
    Vec3 centre{0, 0, 0};
    static void Messages(MessageTable& m) { m.On(msg::kGrenadeExplosion, &BlastVictim::Blast); }
    void Blast(Vec3 at) {
        ++told;
        centre = at;
    }
};

// The component sits on the root and the colliders on child parts, so a blast that finds a part
// has to be passed up to the root to be counted. The scope object lives until the return, so the
// root and its parts are built inside one scope.
BlastVictim* Victim(Vec3 at, int parts) {
    BuildScope scope;
    GameObject* root = GameObject::Create("Victim");
    root->transform()->SetPosition(at);
    auto* v = root->AddComponent<BlastVictim>();
    for (int i = 0; i < parts; ++i) {
        GameObject* part = GameObject::Create("Part", root->transform());
        // Three parts have their centres at 0.5, 1.1 and 1.7 m above the root, and boxes 0.4 m
        // high leave gaps of 0.2 m, so they stay separate colliders of one body.
        part->transform()->SetLocalPosition({0, 0.5f + 0.6f * float(i), 0});
        part->AddComponent<BoxCollider>()->size = Vec3(0.4f);
    }
    return v;
}

// Victims at 2 m and 9 m must be told and the one at 14 m must not, which puts the edge of the
// blast between the last two.
TEST(Grenades, AThrownGrenadeExplodesAfterItsFuseTellingEveryRootInItsRadius) {
    WeaponFixture f;
    f.Seconds(1);
    Vec3 at{20, 0.3f, 20};
    BlastVictim* near = Victim(at + Vec3(2, 0, 0), 3);
    BlastVictim* edge = Victim(at + Vec3(0, 0, 9), 1);
    BlastVictim* far = Victim(at + Vec3(0, 0, 14), 1);
    // Held by a reference because the grenade is destroyed during the test; the check near the end
    // needs it to turn false, which a raw pointer would not do.
    Ref<GameObject> g(Resources::Instantiate(f.pm->grenade, at, math::Identity()));
    ASSERT_TRUE(g && g->GetComponent<GrenadeExplosion>());
    // Stops 0.1 s short of the fuse; the next wait of 0.2 s ends 0.1 s past it, so the blast is
    // pinned to that interval.
    f.Seconds(GrenadeExplosion::kFuse - 0.1);
    EXPECT_TRUE(GameEvents::OfType("explosion").empty()) << "not before the fuse";
    f.Seconds(0.2);
    auto blasts = GameEvents::OfType("explosion");
    ASSERT_EQ(blasts.size(), 1u);
    // This field counts roots and not colliders: the near victim has three colliders but adds one,
    // so two victims and the floor make 3.
    EXPECT_EQ(blasts[0].fields["objects"], 3) << "the two victims in range and the floor";
    EXPECT_EQ(near->told, 3) << "once per collider in range; the receiver acts on the first";
    EXPECT_EQ(edge->told, 1);
    EXPECT_EQ(far->told, 0);
    // The message carries the grenade's own position, within a millimetre. The grenade must still
    // exist here, after its blast.
    EXPECT_LT(glm::length(near->centre - g->transform()->position()), 1e-3f);
    f.Seconds(3.1);
    EXPECT_FALSE(g) << "cleared 3 s after the blast";
    EXPECT_EQ(GameEvents::OfType("explosion").size(), 1u);
}

// A fall from 3 m takes about sqrt(2 * 3 / 9.81) = 0.78 s, slightly less for the grenade's own
// size. The contact therefore comes after the first check at 0.5 s, and the blast near 1.3 s,
// inside the wait that ends at 2 s.
TEST(Grenades, AContactBombletExplodesOnceIgnitorDelayAfterItsFirstContact) {
    WeaponFixture f;
    GameObject* g = Resources::Instantiate(f.pm->grenade, {10, 3, 10}, math::Identity());
    auto* charge = g->GetComponent<GrenadeExplosion>();
    // Both fields are set before any step runs, so the first contact already finds them in place.
    charge->contactExploder = true;
    charge->ignitorDelay = 0.5f;
    f.Seconds(0.5);  // falling
    EXPECT_TRUE(GameEvents::OfType("explosion").empty());
    f.Seconds(1.5);  // lands, bounces, goes off once
    EXPECT_EQ(GameEvents::OfType("explosion").size(), 1u);
    // A further second in which the landed bomblet could touch the floor again; the count must not
    // grow.
    f.Seconds(1);
    EXPECT_EQ(GameEvents::OfType("explosion").size(), 1u);
}

// Asks the player for a grenade and steps until it leaves the hand; null if none comes.
Ref<GameObject> ThrowOne(PlayerFixture& f) {
    f.pm->GrenadeRequest();
    // The bound of 120 frames, 2 s at 60 a second, turns a throw that never comes into an empty
    // reference, which the callers assert on, instead of an endless loop.
    for (int i = 0; i < 120; ++i) {
        f.engine.Frame();
        // Takes whichever charge is found first, so this works only in a scene that holds no
        // charge before the request.
        auto charges = FindObjectsOfType<GrenadeExplosion>();
        if (!charges.empty()) return Ref<GameObject>(charges[0]->gameObject());
    }
    return {};
}

// A throw from the rig on the floor (its top at y = 0) with the camera pitched: the grenade
// first touches the ground where a throw of 15 m/s along the aim falls, and comes to rest
// near there rather than skating on through its fuse.
struct Throw {
    const char* name;
    float pitch;       // degrees, up negative
    bool atTheGround;  // the aim rests on the floor ahead: the blast is where the player aimed
};
void PrintTo(const Throw& c, std::ostream* os) {
    *os << c.name;
}

class GrenadeThrows : public ::testing::TestWithParam<Throw> {};

TEST_P(GrenadeThrows, LandWhereTheThrowFallsAndStopNearIt) {
    constexpr float kThrowSpeed = 15;  // the throw's impulse on a grenade of a kilogram
    const Throw& c = GetParam();
    PlayerFixture f;
    f.pm->rotationY = c.pitch;
    f.Seconds(0.5);
    Ref<GameObject> g = ThrowOne(f);
    ASSERT_TRUE(g);
    auto thrown = GameEvents::OfType("grenade_thrown");
    ASSERT_EQ(thrown.size(), 1u);
    // The event gives the point aimed at, not a direction; the direction is had by subtracting the
    // grenade's position.
    const Vec3 aim{thrown[0].fields["x"].get<float>(), thrown[0].fields["y"].get<float>(),
                   thrown[0].fields["z"].get<float>()};
    const Vec3 from = g->transform()->position();
    const float radius = g->GetComponent<SphereCollider>()->radius;
    const Vec3 v = kThrowSpeed * math::Normalize(aim - from);
    // The first touch of the ground, by the book: from + v t + g t² / 2 at the grenade's radius.
    const float drop = from.y - radius;
    // The positive root of from.y + v.y t - g t² / 2 = radius. For a level throw with a drop of
    // 1.2 m it is sqrt(2 * 9.81 * 1.2) / 9.81 = 0.49 s, which at 15 m/s puts the landing about 7.4
    // m away.
    const float t = (v.y + std::sqrt(v.y * v.y + 2 * 9.81f * drop)) / 9.81f;
    const float expected = glm::length(Vec3(v.x, 0, v.z)) * t;

    auto flat = [&](Vec3 p) { return glm::length(Vec3(p.x - from.x, 0, p.z - from.z)); };
    // Minus one means no touch yet. Left so, it also fails the comparison with the expected
    // distance, which is never negative.
    float landed = -1;
    // Ends at the blast or when the grenade is gone; 600 frames, 10 s, bound the wait if neither
    // happens.
    for (int i = 0; i < 600 && g && GameEvents::OfType("explosion").empty(); ++i) {
        f.engine.Frame();
        // The first low frame alone is kept, so later bounces and rolling do not move the landing
        // point.
        if (landed < 0 && g && g->transform()->position().y < radius + 0.02f)
            landed = flat(g->transform()->position());
    }
    // At 15 m/s a frame covers 0.25 m, so the tolerance is worth three frames of level flight.
    EXPECT_NEAR(landed, expected, 0.75f);
    auto blast = GameEvents::OfType("explosion");
    ASSERT_EQ(blast.size(), 1u);
    const Vec3 at{blast[0].fields["point"][0].get<float>(), blast[0].fields["point"][1].get<float>(),
                  blast[0].fields["point"][2].get<float>()};
    EXPECT_LT(flat(at) - landed, 5.0f) << "at rest a few metres on";
    // The other two aims do not rest on the floor, so they give no ground point to compare the
    // blast with.
    if (c.atTheGround) {
        EXPECT_LT(glm::length(Vec3(at.x - aim.x, 0, at.z - aim.z)), 2.0f) << "where the player aimed";
    }
}

INSTANTIATE_TEST_SUITE_P(Grenades, GrenadeThrows,
                         ::testing::Values(Throw{"level", 0, false}, Throw{"thirty degrees up", -30, false},
                                           Throw{"at the ground ahead", 10, true}),
                         PrintedCaseName());

TEST(Grenades, OneThrownOffTheEdgeOfTheGroundGoesOffAtItsFuseAndLeavesNothingBehind) {
    PlayerFixture f(false);
    f.Spawn({0, 0, 36});  // 4 m from the floor's edge, facing it
    f.Seconds(0.5);
    // Counted before the throw and compared at the end, so a leftover of any kind shows, not just
    // a grenade.
    const size_t objects = f.engine.AllObjects().size();
    Ref<GameObject> g = ThrowOne(f);
    ASSERT_TRUE(g);
    f.Seconds(GrenadeExplosion::kFuse - 0.1);
    ASSERT_TRUE(g);
    EXPECT_LT(g->transform()->position().y, -10.0f) << "over the edge and falling";
    f.Seconds(0.2);
    EXPECT_EQ(GameEvents::OfType("explosion").size(), 1u) << "the fuse runs wherever it falls";
    f.Seconds(3);
    EXPECT_FALSE(g);
    f.Seconds(3.5);
    EXPECT_EQ(f.engine.AllObjects().size(), objects) << "its blast and its sound are gone too";
}

// The player at the centre of an air strike, zombies around it at several distances.
struct AirStrike : WeaponFixture {
    AirStrike() {
        // Templates are registered before Zombie and Drop instantiate them by name.
        content::RegisterZombieTemplates();
        content::RegisterLoot();
        NavigationSystem::Current()->Build();
        Seconds(1);
    }
    ZombieManager* Zombie(Vec3 at) {
        GameObject* z = Resources::Instantiate("ZMan_mult_mob", at, math::Identity());
        // Null when the template yields no object or has no manager; the caller asserts on it
        // before use.
        return z ? z->GetComponent<ZombieManager>() : nullptr;
    }
    // Drops the bomb 10 m above the player, as the perk does.
    Ref<GameObject> Drop() {
        return Ref<GameObject>(
            Resources::Instantiate(content::kAirStrikeTemplate, Feet() + Vec3(0, 10, 0), math::Identity()));
    }
};

TEST(Grenades, TheClusterBombScattersItsBombletsAroundThePlayerAndEachGoesOffOnceOnTheGround) {
    AirStrike f;
    Vec3 centre = f.Feet();
    Ref<GameObject> bomb = f.Drop();
    ASSERT_TRUE(bomb && bomb->GetComponent<CasseteBomb>());
    // Gathered while the bomblets still hang under the casing. The pointers are followed only
    // before the blasts; after that just their number is used.
    std::vector<GrenadeExplosion*> bomblets = bomb->GetComponentsInChildren<GrenadeExplosion>();
    ASSERT_FALSE(bomblets.empty());
    f.Frames(2);
    // The starting values are crossed on purpose: a delay between 0 and 1 replaces both. If the
    // bomblets shared one delay, least and most would end equal and the strict comparison would
    // fail.
    float least = 1, most = 0;
    for (GrenadeExplosion* b : bomblets) {
        EXPECT_TRUE(b->contactExploder && b->isArstrike);
        least = std::min(least, b->ignitorDelay);
        most = std::max(most, b->ignitorDelay);
    }
    EXPECT_GE(least, 0.0f);
    EXPECT_LE(most, CasseteBomb::kMaxIgnitorDelay);
    EXPECT_LT(least, most) << "each bomblet draws its own delay";
    f.Seconds(5);
    auto blasts = GameEvents::OfType("explosion");
    ASSERT_EQ(blasts.size(), bomblets.size());
    float farthest = 0;
    for (const GameEvent& e : blasts) {
        Vec3 at{e.fields["point"][0].get<float>(), e.fields["point"][1].get<float>(),
                e.fields["point"][2].get<float>()};
        EXPECT_LT(at.y, 1.0f) << "on the ground, not in the air";
        // Height is left out, so this is the distance along the ground from where the player
        // stood.
        farthest = std::max(farthest, glm::length(Vec3(at.x - centre.x, 0, at.z - centre.z)));
    }
    EXPECT_GT(farthest, 5.0f) << "scattered, not dropped in a heap";
    EXPECT_LT(farthest, 25.0f);
    EXPECT_EQ(f.health->hp, 100) << "the bomblets spare the player";
    // Eight more seconds show that no bomblet goes off twice and give the casing time to go.
    f.Seconds(8);
    EXPECT_EQ(GameEvents::OfType("explosion").size(), bomblets.size());
    EXPECT_FALSE(bomb) << "the casing is cleared";
}

TEST(Grenades, ABombletKillsTheZombiesInItsBlastOutrightAndSparesTheRest) {
    AirStrike f;
    Vec3 c = f.Feet();
    // The near zombie stands 3 m from the player and right under the bomb; the far one is about 40
    // m away from it.
    ZombieManager* near = f.Zombie(c + Vec3(3, 0, 0));
    ZombieManager* far = f.Zombie(c + Vec3(30, 0, 30));
    ASSERT_TRUE(near && far);
    f.Frames(2);
    // Unopened, the bomblets fall in a ring around the zombie.
    GameObject* b = Resources::Instantiate(content::kAirStrikeTemplate, c + Vec3(3, 3, 0), math::Identity());
    // Removed before any step runs, so the result does not depend on where an opened bomb would
    // throw its bomblets.
    Destroy(b->GetComponent<CasseteBomb>());
    f.Seconds(3);
    EXPECT_FALSE(GameEvents::OfType("explosion").empty());
    EXPECT_TRUE(near->isDead);
    EXPECT_EQ(near->deathCause, "blast");
    EXPECT_TRUE(near->grenadeOnce);
    EXPECT_FALSE(far->isDead);
    // The player stands 3 m from the zombie that was killed, so distance alone does not explain
    // the full health.
    EXPECT_EQ(f.health->hp, 100);
}

}  // namespace
}  // namespace us::test
