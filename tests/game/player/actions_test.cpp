/*
 * Puts the player's rig through grenade throws, blows taken, kicks and a weapon change, and checks
 * the movement state, the animator, the HUD and the event log while each plays out. Each test
 * builds a fresh PlayerFixture, starts an action by a direct call, and steps time to look partway
 * through and again after the end. The isBusy flag links throws and hit reactions: both set it,
 * and a grenade request made while it is set is dropped. The waits are fitted to the actions'
 * lengths, so a change of timing there can move a check into another phase.
 */
#include <gtest/gtest.h>

#include "content/zombies/ZombieTemplates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/HUDProcessing.h"
#include "game/zombies/ZKickHandler.h"
#include "game/zombies/ZombieManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

// Counts every rigid body in the scene, which works because these scenes hold none until a grenade
// is launched. A test that adds another body would need a different count.
int Grenades() {
    return int(FindObjectsOfType<Rigidbody>().size());
}

TEST(PlayerActions, AThrowSpendsOneGrenadeHoldsTheRigAndLaunchesItTowardsTheAim) {
    PlayerFixture f;
    HUDProcessing* hud = f.rig->GetComponentInChildren<HUDProcessing>(true);
    EXPECT_EQ(f.pm->grenadeCount, 3);
    EXPECT_EQ(hud->i_currentGrenades, 3);
    f.pm->GrenadeRequest();
    f.Frames(1);
    EXPECT_TRUE(f.pm->isBusy);
    // The HUD drops at the request, well before the grenade leaves the hand.
    EXPECT_EQ(hud->i_currentGrenades, 2);
    f.pm->GrenadeRequest();  // a second press during the throw
    f.Seconds(0.3);
    EXPECT_EQ(f.Anim()->GetLayerWeight(1), 0) << "the upper body lets go of the gun";
    EXPECT_TRUE(f.Anim()->GetBool("IsGrenade"));
    EXPECT_EQ(Grenades(), 0);
    // About 0.9 s after the request the grenade is out. At 0.3 s there was none.
    f.Seconds(0.6);
    ASSERT_EQ(Grenades(), 1);
    Rigidbody* g = FindObjectsOfType<Rigidbody>()[0];
    EXPECT_GT(g->velocity().z, 5) << "thrown ahead, towards the aim point";
    f.Seconds(1);
    EXPECT_FALSE(f.pm->isBusy);
    EXPECT_EQ(f.Anim()->GetLayerWeight(1), 1);
    EXPECT_EQ(f.pm->grenadeCount, 2) << "the second press did nothing";
    EXPECT_EQ(PlayerFixture::Events("grenade_thrown"), 1);
}

TEST(PlayerActions, WithNoGrenadesLeftTheButtonDoesNothing) {
    PlayerFixture f;
    f.pm->grenadeCount = 0;
    f.pm->GrenadeRequest();
    // Long enough for a throw to have been launched and logged, had one started.
    f.Seconds(1.5);
    EXPECT_EQ(f.pm->grenadeCount, 0);
    EXPECT_FALSE(f.pm->isBusy);
    EXPECT_EQ(PlayerFixture::Events("grenade_thrown"), 0);
}

// The hit reaction and the throw run side by side and share isBusy. The reaction takes over the
// animation and clears the flag when it ends, while the throw goes on to launch its grenade.
TEST(PlayerActions, ABlowDuringAThrowCancelsTheAnimationButNotTheGrenade) {
    PlayerFixture f;
    GameObject* zombie = PlayerFixture::Block("Zombie", {0, 1, 3}, {0.5f, 2, 0.5f});
    f.pm->GrenadeRequest();
    f.Seconds(0.3);
    f.health->toGetHit(zombie);
    f.Seconds(0.15);
    EXPECT_FALSE(f.Anim()->GetBool("IsGrenade"));
    EXPECT_TRUE(f.Anim()->GetBool("IsHit1"));
    f.Seconds(0.5);
    EXPECT_FALSE(f.pm->isBusy) << "the hit reaction ended first and cleared it";
    EXPECT_EQ(Grenades(), 1) << "the grenade came out at its time";
    f.pm->GrenadeRequest();
    f.Frames(1);
    // Three to start with, less one for each accepted request.
    EXPECT_EQ(f.pm->grenadeCount, 1) << "so a second throw may start while the first routine runs";
    EXPECT_EQ(PlayerFixture::Events("hit_reaction"), 1);
}

TEST(PlayerActions, AHitReactionStopsTheRigAndTurnsItToTheZombieIfItIsStillThere) {
    for (bool destroyed : {false, true}) {
        PlayerFixture f;
        GameObject* zombie = PlayerFixture::Block("Zombie", {3, 1, 0}, {0.5f, 2, 0.5f});
        // The rig is set walking up the z axis first, so that the reaction has a movement to stop
        // and the zombie at x = 3 is well off its facing.
        f.script().SetAxis("Vertical", 1);
        f.Seconds(0.5);
        f.pm->HitReaction(zombie);
        f.Frames(2);
        EXPECT_TRUE(f.pm->isBusy);
        EXPECT_EQ(f.pm->inputMagnitude, 0) << "the body stands";
        // Removed in the middle of the reaction, which then has to finish without its target.
        if (destroyed) DestroyImmediate(zombie);
        f.script().SetAxis("Vertical", 0);
        f.Seconds(0.6);
        EXPECT_FALSE(f.pm->isBusy);
        // Heights are dropped, so the comparison is of level directions. A dot product above 0.999
        // means within about 2.6 degrees, and one below 0.8 means more than 36 degrees off.
        Vec3 to = math::Normalize(Vec3(3, 0, 0) - Vec3(f.Feet().x, 0, f.Feet().z));
        float facing = glm::dot(f.Body()->forward(), to);
        if (destroyed)
            EXPECT_LT(facing, 0.8f) << "nothing to face";
        else
            EXPECT_GT(facing, 0.999f) << "facing the zombie";
    }
}

TEST(PlayerActions, AKickPlaysInTheCurrentFacingInThirdPersonAndTurnsToThePointerInSideView) {
    PlayerFixture f;
    f.pm->KickRequest();
    EXPECT_TRUE(f.Anim()->GetBool("IsMelee"));
    EXPECT_NEAR(f.Body()->forward().z, 1, 1e-4f);
    f.Seconds(1);
    f.pm->SwitchCamera();
    // Given a value other than zero so that the kick's reset of it can be seen.
    f.pm->rotationX = 30;
    // Left of the rig and three units up. The body must turn to the left without tilting towards
    // the height.
    f.pm->aimTarget->transform()->SetPosition({-5, 3, 0});
    f.pm->KickRequest();
    EXPECT_NEAR(f.Body()->forward().x, -1, 1e-4f) << "towards the point under the pointer, level";
    EXPECT_NEAR(f.Body()->forward().y, 0, 1e-4f);
    EXPECT_EQ(f.pm->rotationX, 0);
    auto ev = GameEvents::OfType("kick");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[1].fields["mode"], "side");
}

TEST(PlayerActions, AKickLandsOnceOnAZombieAtArmsLengthAsASniperBlowAndItsTriggerGoesOff) {
    PlayerFixture f;
    content::RegisterZombieTemplates();
    // One unit in front of the player and turned round to face him.
    GameObject* z = Resources::Instantiate("ZMan_mult_mob", {0, 0, 1.0f}, math::Euler(0, 180, 0));
    ASSERT_NE(z->GetComponent<ZombieManager>(), nullptr);
    auto* kick = f.rig->GetComponentInChildren<ZKickHandler>(true);
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(kick->rootBone.get(), f.pm->animatorObj.get()) << "the blow comes from the body";
    Collider* trigger = kick->GetComponent<Collider>();
    f.Frames(10);
    EXPECT_FALSE(trigger->enabled());
    EXPECT_EQ(PlayerFixture::Events("zombie_hit"), 0) << "no kick, no blow";

    f.pm->KickRequest();
    // Stops on the frame of the first blow, so the trigger is looked at while the kick is still
    // out.
    for (int i = 0; i < 60 && PlayerFixture::Events("zombie_hit") == 0; ++i)
        f.Frames(1);
    EXPECT_TRUE(trigger->enabled()) << "live while the leg is out";
    auto hits = GameEvents::OfType("zombie_hit");
    ASSERT_EQ(hits.size(), 1u) << "one blow however many parts the foot meets at once";
    EXPECT_EQ(hits[0].fields["code"], 50);
    EXPECT_NE(hits[0].fields["part"], "none") << "it strikes a body part, not the hand's trigger";
    // A landed kick writes a line at error level, so the number of errors stands for the number of
    // blows. An unrelated error would upset this count and the later comparison with the events.
    EXPECT_EQ(f.logs.Count(LogLevel::Error), 1);
    EXPECT_TRUE(f.logs.Contains("kicked the zombi", LogLevel::Error));
    // The falling body's parts leave and enter the live trigger: each entry is a blow.
    f.Seconds(0.6);
    EXPECT_EQ(f.logs.Count(LogLevel::Error), PlayerFixture::Events("zombie_hit"));
    f.Seconds(1);
    EXPECT_FALSE(trigger->enabled()) << "off a second after it went live";
}

TEST(PlayerActions, AWeaponChangePlaysTheSwitchOnTheFourthLayerAndReturns) {
    PlayerFixture f;
    const int switching = Animator::StringToHash("Rifle_Switch");
    f.Seconds(2);  // the weapons have taken out their first gun, with its own switch
    f.Anim()->SetTrigger("SwitchWeapon");
    f.Seconds(0.3);
    // Layers are numbered from 0, so 3 is the fourth.
    EXPECT_EQ(f.Anim()->GetCurrentAnimatorStateInfo(3).shortNameHash, switching);
    // By 1.5 s after the trigger the layer is back in its resting state.
    f.Seconds(1.2);
    EXPECT_EQ(f.Anim()->GetCurrentAnimatorStateInfo(3).shortNameHash, Animator::StringToHash("NoReload"));
}

}  // namespace
}  // namespace us::test
