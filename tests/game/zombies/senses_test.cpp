/*
 * Places a target, a sound or a camera near zombies, lets time run and checks what they notice,
 * how they move and how the radar and the viewport count report them. Each scene gets its own
 * fixture, and waits are chosen around the zombie's first search and sight check, about three
 * seconds after its making. The last shot's place and time, the radar and the viewport count are
 * shared by all zombies, so those tests depend on the order in which things are set and made.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/level/radarProcessing.h"
#include "game/zombies/ZSpawner.h"
#include "tests/game/zombies/ZombieFixture.h"

namespace us::test {
namespace {

using Mode = ZombiePlayMakerAction::Mode;

TEST(ZombieSenses, ANearPlayerIsChasedFromTheFirstSightCheckAfterTheFirstSearch) {
    ZombieFixture f;
    f.Target({0, 0, 20});
    double born = Time::time();
    ZombieManager* zm = f.Zombie({0, 0, 0});
    // Just short of the 3 s search, so the zombie must still be waiting. The next wait ends at 3.6
    // s, past the latest start of 3.55 s allowed below.
    f.Seconds(2.9);
    EXPECT_EQ(ZombieFixture::Senses(zm)->mode, Mode::waiting);
    f.Seconds(0.7);
    ASSERT_EQ(ZombieFixture::Senses(zm)->mode, Mode::chase);
    double started = f.FirstTime("zombie_state") - born;
    EXPECT_GE(started, 3.0);
    EXPECT_LE(started, 3.55);
    f.Seconds(8);
    // It began 20 away, so it must have covered more than 6 since the chase started.
    float left = glm::length(ZombieFixture::Feet(zm) - Vec3(0, 0, 20));
    EXPECT_LT(left, 14) << "it walks at the player";
    EXPECT_EQ(zm->zState, ZombieState::walking);
}

// A player beyond hearing distance is chased only when seen: ahead and in the open.
TEST(ZombieSenses, AFarPlayerIsChasedWhenSeenAndNotBehindTheZombieOrAWall) {
    struct Case {
        const char* name;
        Vec3 target;
        bool wall;
        Mode expected;
    } cases[] = {
        {"60 ahead in the open", {0, 0, 60}, false, Mode::chase},
        {"60 behind", {0, 0, -60}, false, Mode::idle},
        {"60 ahead behind a wall", {0, 0, 60}, true, Mode::idle},
        {"110 ahead is out of sight", {0, 0, 110}, false, Mode::idle},
    };
    for (const Case& c : cases) {
        ZombieFixture f(240);
        if (c.wall) ZombieFixture::Block("Wall", {0, 2, 30}, {20, 4, 1});
        f.Target(c.target);
        ZombieManager* zm = f.Zombie({0, 0, 0});
        // Long enough for the first sight check to be over, so idle here means that it looked and
        // saw nothing, not that it is still waiting.
        f.Seconds(3.6);
        EXPECT_EQ(ZombieFixture::Senses(zm)->mode, c.expected) << c.name;
    }
}

TEST(ZombieSenses, AShotIsHeardOnceAndOnlyIfFiredAfterTheZombieWasMade) {
    ZombieFixture f;
    f.Target({0, 0, -75});  // behind and too far to see or sense
    ZombiePlayMakerAction::lastShootPlace = {10, 0, 0};
    ZombiePlayMakerAction::lastShootTime = float(Time::realtimeSinceStartup());
    // Puts a clear gap between the shot and the zombie's making, so that the shot is older beyond
    // doubt.
    f.Seconds(0.1);
    ZombieManager* zm = f.Zombie({0, 0, 0});
    f.Seconds(4);
    EXPECT_EQ(ZombieFixture::Senses(zm)->mode, Mode::idle) << "a shot before its making";

    ZombiePlayMakerAction::lastShootPlace = {0, 0, 20};
    ZombiePlayMakerAction::lastShootTime = float(Time::realtimeSinceStartup());
    f.Seconds(1);
    EXPECT_EQ(ZombieFixture::Senses(zm)->mode, Mode::investigate);
    // The shot's place and time stay set all this while. Ending up idle therefore also shows that
    // the same shot does not draw the zombie a second time.
    f.Seconds(25);
    EXPECT_EQ(ZombieFixture::Senses(zm)->mode, Mode::idle) << "it stops near the shot";
    EXPECT_LT(glm::length(ZombieFixture::Feet(zm) - Vec3(0, 0, 20)), 4.5f);
    EXPECT_FLOAT_EQ(ZombieFixture::Senses(zm)->anim->GetFloat("Speed"), 0);
    // Speed 0 only tells what the animator was given. Comparing the feet over 3 s shows that the
    // body really stands still.
    Vec3 stood = ZombieFixture::Feet(zm);
    f.Seconds(3);
    EXPECT_LT(glm::length(ZombieFixture::Feet(zm) - stood), 0.05f) << "an idle zombie does not glide";
}

TEST(ZombieSenses, OnlyAFastZombieSprintsAndItStopsSprintingWithinThreeUnits) {
    for (bool fast : {false, true}) {
        ZombieFixture f;
        f.Target({0, 0, 30});
        ZombieManager* zm = f.Zombie({0, 0, 0});
        // Set before any time passes, so the zombie is fast from its first frame.
        zm->isFastZombie = fast;
        f.Seconds(5);
        EXPECT_EQ(zm->isSprint, fast);
        EXPECT_EQ(zm->zState, fast ? ZombieState::sprint : ZombieState::walking);
        // The walker needs longer for the same 30 units: 35 s in all against 13 s for the
        // sprinter.
        f.Seconds(fast ? 8 : 30);
        float left = glm::length(ZombieFixture::Feet(zm) - Vec3(0, 0, 30));
        EXPECT_LT(left, 3) << "fast " << fast;
        EXPECT_FALSE(zm->isSprint);
        EXPECT_TRUE(zm->isAttacking);
    }
}

TEST(ZombieSenses, TwoZombiesOfOneTemplateDifferInTintAndPace) {
    ZombieFixture f;
    ZombieManager* a = f.Zombie({0, 0, 0});
    ZombieManager* b = f.Zombie({3, 0, 0});
    EXPECT_NE(a->animator->speed, b->animator->speed);
    auto colour = [](ZombieManager* zm) {
        return zm->fullSkin->GetComponentInChildren<Renderer>()->sharedMaterial()->color();
    };
    // Compares the sum of the channels, so the two tints must differ in overall brightness, not
    // just in hue.
    EXPECT_NE(colour(a).r + colour(a).g + colour(a).b, colour(b).r + colour(b).g + colour(b).b);
}

TEST(ZombieSenses, AZombieIsOnTheRadarFromItsMakingUntilItDiesOrGoes) {
    ZombieFixture f;
    f.Target({0, 0, 20});
    const Vec3 player{0, 0, 20}, towards{0, 0, -1};
    ZombieManager* walker = f.Zombie({0, 0, 0});
    ZombieManager* shot = f.Zombie({0, 0, -5});
    ZombieManager* removed = f.Zombie({40, 0, 0});
    EXPECT_EQ(radarProcessing::ZombieCount(), 3u) << "reported at its making";
    // Taken before anything moves, looking from the player towards the zombies, as the baseline
    // for the walker's approach.
    float far = radarProcessing::Score(towards, player);
    EXPECT_GT(far, 0);
    f.Seconds(9);
    EXPECT_GT(radarProcessing::Score(towards, player), far) << "the walker's report follows it closer";

    ZombieFixture::Shoot(shot, kUpTorso, 1000);
    ASSERT_TRUE(shot->isDead);
    f.Seconds(0.6);
    EXPECT_EQ(radarProcessing::ZombieCount(), 2u) << "a corpse leaves the radar";
    Destroy(removed->gameObject());
    // Destruction takes effect with the frame, so the count is read only after one.
    f.Frames(1);
    EXPECT_EQ(radarProcessing::ZombieCount(), 1u) << "so does a zombie removed alive";
    ASSERT_FALSE(walker->isDead);
}

TEST(ZombieSenses, ZombiesOnScreenAreCountedAndLeaveTheCountWhenSeenNoMoreOrRemoved) {
    ZombieFixture f;
    // The build scope ends with the lambda, when the camera has its tag, place and component, and
    // before the first frame runs.
    GameObject* eye = [] {
        BuildScope scope;
        GameObject* go = GameObject::Create("Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 1.7f, -10});
        go->AddComponent<Camera>();
        return go;
    }();
    ZombieManager* ahead = f.Zombie({0, 0, 0});
    ZombieManager* beside = f.Zombie({3, 0, 0});
    f.Zombie({0, 0, -30});  // behind the camera
    f.Frames(2);
    EXPECT_EQ(ZSpawner::zombiesTotalInViewport, 2);
    EXPECT_TRUE(f.logs.Contains("Zombies visible: (++)2"));
    // Turning round loses two zombies and gains one, so the count must go both down and up to end
    // at 1.
    eye->transform()->LookAt(Vec3(0, 1.7f, -30));
    f.Frames(2);
    EXPECT_EQ(ZSpawner::zombiesTotalInViewport, 1) << "turned round to the one behind";
    EXPECT_TRUE(f.logs.Contains("Zombies visible: (--)1"));
    eye->transform()->LookAt(Vec3(0, 1.7f, 0));
    f.Frames(2);
    EXPECT_EQ(ZSpawner::zombiesTotalInViewport, 2);
    // Cleared so that only lines written by the removals below can be found.
    f.logs.Clear();
    // Two ways of going at once, one zombie destroyed and the other switched off. Both must leave
    // the count, yet neither may log the line for a zombie that went out of view.
    Destroy(ahead->gameObject());
    beside->gameObject()->SetActive(false);
    f.Frames(2);
    EXPECT_EQ(ZSpawner::zombiesTotalInViewport, 0);
    EXPECT_FALSE(f.logs.Contains("Zombies visible: (--)0")) << "gone unseen, not seen to go";
}

}  // namespace
}  // namespace us::test
