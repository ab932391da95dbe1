// The radar scores the zombies' reported positions against its sweep and places the blip,
// on a tick thread that lives and stops with the radar.
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/TickThread.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/level/radarAnim.h"
#include "game/level/radarProcessing.h"
#include "tests/game/GameFixture.h"

namespace us::test {
namespace {

// Builds the least a radar needs: a camera tagged as the main one at the player's eye height, and
// a dial with the sweep line as its child and the blip as the line's child. Since the blip hangs
// on the line, it turns with the sweep, and its distance from the centre is what shows a find.
struct RadarLevel : GameFixture {
    GameObject* cam = nullptr;
    GameObject* dial = nullptr;
    radarProcessing* radar = nullptr;
    RadarLevel() {
        BuildScope scope;
        cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->transform()->SetPosition({0, 1.7f, 0});
        dial = GameObject::Create("Radar");
        radar = dial->AddComponent<radarProcessing>();
        GameObject* line = GameObject::Create("Sweep", dial->transform());
        GameObject* blip = GameObject::Create("Blip", line->transform());
        radar->radar = line;
        radar->marker = blip;
    }
    // The blip from the dial's centre, as (bearing clockwise from up in degrees, radius).
    Vec2 Blip() const {
        Vec3 p = radar->marker->transform()->position() - dial->transform()->position();
        // With x first, atan2 measures clockwise from up: a blip to the right gives 90 degrees,
        // and one to the left gives -90, which Repeat turns into 270.
        return {math::Repeat(std::atan2(p.x, p.y) * math::kRad2Deg, 360), glm::length(Vec3(p.x, p.y, 0))};
    }
};

TEST(Radar, ScoresZombiesInTheSweepByNearnessAndNumber) {
    RadarLevel f;
    const Vec3 player{0, 1.7f, 0};
    struct Case {
        const char* what;
        std::vector<Vec3> zombies;
        float low, high;
    } cases[] = {
        {"no zombies", {}, 0, 0},
        {"one 10 ahead", {{0, 1.7f, 10}}, 0.999f, 1.001f},
        {"one 15 degrees off",
         {{10 * std::sin(15 * math::kDeg2Rad), 1.7f, 10 * std::cos(15 * math::kDeg2Rad)}},
         0,
         0},
        {"one straight above", {{0, 9, 0}}, 0, 0},
        {"one on the player's own spot", {player}, 0, 0},
        {"one behind", {{0, 1.7f, -10}}, 0, 0},
        {"a pack close ahead", {{0, 1.7f, 4}, {0.05f, 1.7f, 4}, {-0.05f, 1.7f, 4}}, 7, 8},
    };
    for (const Case& c : cases) {
        // The zombie map is static, so the zombies of the last case would be scored again without
        // this.
        radarProcessing::ResetStatics();
        for (size_t i = 0; i < c.zombies.size(); ++i)
            radarProcessing::addZombie(int(i), c.zombies[i]);
        float s = radarProcessing::Score(math::kForward, player);
        // Zombies above the player or on the same spot have no horizontal direction, and the
        // second has no distance either. The score has to come out as 0 there, not as the result
        // of a division by zero.
        EXPECT_TRUE(std::isfinite(s)) << c.what;
        EXPECT_GE(s, c.low) << c.what;
        EXPECT_LE(s, c.high) << c.what;
    }
}

TEST(Radar, BlipJumpsOutWhereTheZombiesAre) {
    struct Case {
        const char* what;
        std::vector<Vec3> zombies;  // from the player, who faces +z
        float bearing;              // where the blip peaks, clockwise from up on the dial
        float low, high;            // its distance from the centre there
    } cases[] = {
        {"10 ahead", {{0, 0, 10}}, 0, 100, 107.1f},
        {"10 ahead and right", {{7.071f, 0, 7.071f}}, 45, 100, 107.1f},
        {"5 to the left", {{-5, 0, 0}}, 270, 115.6f, 122.4f},
        {"a pack 8 behind", {{0, 0, -8}, {0.1f, 0, -8}, {-0.1f, 0, -8}}, 180, 115.6f, 122.4f},
    };
    for (const Case& c : cases) {
        RadarLevel f;
        // The radar's start clears the map, so the zombies have to be added after the first frame.
        f.engine.Frame();
        for (size_t i = 0; i < c.zombies.size(); ++i)
            radarProcessing::addZombie(int(i), c.zombies[i] + Vec3(0, 1.7f, 0));
        Vec2 peak{0, 0};
        // The sweep moves 4 degrees a step, so 95 steps make 380 degrees and pass each bearing at
        // least once.
        for (int step = 0; step < 95; ++step) {
            f.engine.Frame();
            Vec2 b = f.Blip();
            if (b.y > peak.y) peak = b;
        }
        // The score read at a step was made at the step before, 4 degrees back.
        EXPECT_NEAR(math::DeltaAngle(peak.x, c.bearing), 0, 8.1f) << c.what;
        EXPECT_GE(peak.y, c.low) << c.what;
        EXPECT_LE(peak.y, c.high) << c.what;
    }
}

TEST(Radar, WithNoZombiesTheBlipRestsAndTheSweepTurns) {
    RadarLevel f;
    f.engine.Frame();
    float last = f.radar->sweepAngle();
    // A hundred steps of 4 degrees go past a full turn. DeltaAngle keeps the difference at 4 where
    // the angle wraps from 360 to 0.
    for (int i = 0; i < 100; ++i) {
        f.engine.Frame();
        EXPECT_NEAR(f.Blip().y, 85, 1e-3);
        EXPECT_NEAR(math::DeltaAngle(last, f.radar->sweepAngle()), 4, 1e-3);
        last = f.radar->sweepAngle();
    }
    // The line turns clockwise on the dial by the angle it has swept.
    Vec3 tip = f.radar->radar->transform()->localRotation() * math::kUp;
    // sweepAngle() is already one step ahead of the line as drawn, hence the 4 degrees taken off.
    EXPECT_NEAR(math::Repeat(std::atan2(tip.x, tip.y) * math::kRad2Deg, 360), math::Repeat(last - 4, 360),
                1e-2);
}

TEST(Radar, TheZombieMapKeepsOneEntryEachAndDropsTheDestroyed) {
    RadarLevel f;
    f.engine.Frame();
    radarProcessing::addZombie(7, {0, 1.7f, 10});
    radarProcessing::addZombie(7, {0, 1.7f, 3});
    EXPECT_EQ(radarProcessing::ZombieCount(), 1u) << "a second add does nothing";
    // Had the second add replaced the first, the distance of 3 would score about 3.3 instead of 1.
    EXPECT_NEAR(radarProcessing::Score(math::kForward, {0, 1.7f, 0}), 1, 1e-3) << "the first report stands";
    // An update, unlike an add, does move a known zombie: at 5 away it scores 2.
    radarProcessing::UpdateZombiePos(7, {0, 1.7f, 5});
    EXPECT_NEAR(radarProcessing::Score(math::kForward, {0, 1.7f, 0}), 2, 1e-3);
    radarProcessing::removeZombie(7);
    // Removing an id that is already gone must do nothing.
    radarProcessing::removeZombie(7);
    EXPECT_EQ(radarProcessing::ZombieCount(), 0u);

    GameObject* zombie = nullptr;
    {
        BuildScope scope;
        zombie = GameObject::Create("Zombie");
    }
    // Passing the object along lets the radar notice its end, even if nobody calls removeZombie().
    radarProcessing::addZombie(zombie->GetInstanceID(), {0, 1.7f, 10}, zombie);
    f.engine.Frame();
    EXPECT_EQ(radarProcessing::ZombieCount(), 1u);
    Destroy(zombie);
    // Two frames are given: one for the destruction to take effect and one for the radar to drop
    // the entry.
    f.engine.Frame();
    f.engine.Frame();
    EXPECT_EQ(radarProcessing::ZombieCount(), 0u) << "a zombie destroyed without reporting its death";
}

TEST(Radar, ThreadRunsWithTheRadarAndStopsWithIt) {
    {
        RadarLevel f;
        EXPECT_FALSE(f.radar->ThreadRunning()) << "created on the first sweep step";
        f.engine.Frame();
        EXPECT_TRUE(f.radar->ThreadRunning());
        radarProcessing::addZombie(1, {0, 1.7f, 10});
        f.engine.Frame();
        f.dial->SetActive(false);
        // No frame runs between the deactivation and this check, so the thread has to be stopped
        // by the time SetActive() returns.
        EXPECT_FALSE(f.radar->ThreadRunning());
        EXPECT_FALSE(f.radar->isRunning);
        const float angle = f.radar->sweepAngle();
        f.engine.Frame();
        EXPECT_EQ(f.radar->sweepAngle(), angle) << "the sweep ends with the thread";
    }
    // A radar destroyed with its level while zombies keep reporting.
    RadarLevel g;
    g.engine.Frame();
    Destroy(g.dial);
    for (int i = 0; i < 5; ++i) {
        // The map is static and outlives the radar. An update for an unknown id adds it, and the
        // four that follow move that same entry, so the count ends at 1.
        radarProcessing::UpdateZombiePos(2, {1, 0, float(i)});
        g.engine.Frame();
    }
    EXPECT_EQ(radarProcessing::ZombieCount(), 1u);
}

TEST(Radar, OnAnOsThreadTheMapChurnsSafelyAndStopWaitsForThePass) {
    RadarLevel f;
    // A windowed run's radar scores on a thread of its own.
    TickThread::UseVirtualClock(false);
    // The thread is created on the first sweep step, so the real clock has to be chosen before
    // this frame. The virtual one is restored straight after, as the setting is static.
    f.engine.Frame();
    TickThread::UseVirtualClock(true);
    ASSERT_TRUE(f.radar->ThreadRunning());
    for (int i = 0; i < 200; ++i) {
        // Adds, moves and removals hit different ids in one step: step 60 adds zombie 60, moves 30
        // and removes 20, while the radar's thread may be reading the map.
        radarProcessing::addZombie(i, {float(i % 7) - 3, 1.7f, float(i % 5)});
        radarProcessing::UpdateZombiePos(i / 2, {0, 1.7f, 0});  // some on the player's own spot
        if (i % 3 == 0) radarProcessing::removeZombie(i / 3);
        f.engine.Frame();
        // Gives the other thread time to run; without the pauses the loop could finish before it
        // had scored much.
        if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(std::isfinite(f.radar->weight())) << "step " << i;
    }
    f.dial->SetActive(false);
    EXPECT_FALSE(f.radar->ThreadRunning());
}

TEST(Radar, StartClearsTheLastLevelsZombies) {
    RadarLevel f;
    // Added before the first frame, so it stands for a zombie left in the static map by an earlier
    // level.
    radarProcessing::addZombie(4, {0, 0, 5});
    f.engine.Frame();
    EXPECT_EQ(radarProcessing::ZombieCount(), 0u);
}

struct PictureCase {
    const char* what;
    int pictures, minFrame, maxFrame;
    std::vector<int> shown;  // the picture on screen every 0.05 s, -1 none yet
};

TEST(RadarAnim, FlipsThroughItsPicturesEveryTwentiethOfASecondAndSpins) {
    for (const PictureCase& c : {PictureCase{"defaults", 5, 0, 3, {0, 1, 2, 3, 0, 1, 2, 3, 0}},
                                 PictureCase{"a later first picture", 5, 2, 4, {0, 1, 2, 3, 4, 2, 3, 4, 2}},
                                 PictureCase{"fewer pictures than frames", 2, 0, 3, {0, 1, 1, 1, 0, 1, 1, 1, 0}}}) {
        SCOPED_TRACE(c.what);
        GameFixture f;
        radarAnim* anim;
        std::vector<std::shared_ptr<Sprite>> pictures;
        for (int i = 0; i < c.pictures; ++i)
            pictures.push_back(std::make_shared<Sprite>());
        {
            BuildScope scope;
            GameObject* go = GameObject::Create("hub");
            anim = go->AddComponent<radarAnim>();
            anim->img = go->AddComponent<Image>();
            anim->sprites = pictures;
            anim->minframeNumber = c.minFrame;
            anim->maxFrameNumber = c.maxFrame;
        }
        std::vector<int> shown;
        // 60 frames a second: three frames a picture.
        for (size_t step = 0; step < c.shown.size(); ++step) {
            f.engine.Frame();
            int at = -1;
            // Finds the picture by identity, as the sprites are all default-made and differ in
            // nothing but their address.
            for (size_t i = 0; i < pictures.size(); ++i)
                if (anim->img->sprite == pictures[i]) at = int(i);
            shown.push_back(at);
            // With the frame above this makes three frames, or 0.05 s, so each reading falls on
            // the next picture.
            f.engine.RunFrames(2);
        }
        EXPECT_EQ(shown, c.shown);
        const float turned = math::SignedAngle(math::kUp, anim->transform()->localRotation() * math::kUp,
                                               math::kForward);
        // Each case has nine readings of three frames, so the hub has turned 27 times 2, or 54
        // degrees.
        EXPECT_NEAR(math::Repeat(turned, 360), math::Repeat(2.0f * float(3 * c.shown.size()), 360), 0.1f)
            << "2 degrees a frame";
    }
}

}  // namespace
}  // namespace us::test
