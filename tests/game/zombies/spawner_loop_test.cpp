/*
 * Runs levels of spawners frame by frame and checks what the shared ZSpawner counters, the
 * per-spawner counts, the spawn events and the log hold afterwards. SpawnerLevel creates the
 * spawners. Where spawning matters, a test then places a target and lets time pass, with or
 * without killing the zombies. Settings go in before the first frame; the counters are static, so
 * they describe the level as a whole.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/data/PrefKeys.h"
#include "game/zombies/ZSpawner.h"
#include "tests/game/zombies/ZombieFixture.h"

namespace us::test {
namespace {

// One spawner per entry of `limits`, where 0 means unlimited. Limit, period and kinds are set
// inside the BuildScope, before the spawners wake.
struct SpawnerLevel : ZombieFixture {
    std::vector<ZSpawner*> spawners;
    SpawnerLevel(std::vector<int> limits, int kinds = 2, float period = 1) {
        BuildScope scope;
        for (size_t i = 0; i < limits.size(); ++i) {
            GameObject* go = GameObject::Create("ZSpawner" + std::to_string(i));
            // Indexes 0, 1 and 2 land at x = -10, 0 and 10.
            go->transform()->SetPosition({float(i) * 10 - 10, 0, 0});
            auto* s = go->AddComponent<ZSpawner>();
            s->spawnLimit = limits[i];
            s->alwaysVisible = true;
            s->periodOfSpawn = period;
            s->zombies.assign(size_t(kinds), Ref<GameObject>());
            spawners.push_back(s);
        }
    }
    static std::vector<ZombieManager*> Alive() {
        std::vector<ZombieManager*> out;
        // Corpses are still found as objects until they sink, so the dead are filtered out here.
        for (ZombieManager* zm : FindObjectsOfType<ZombieManager>())
            if (!zm->isDead) out.push_back(zm);
        return out;
    }
    // Kills every zombie where it stands, as it appears.
    void RunKilling(double seconds) {
        double end = Time::realtimeSinceStartup() + seconds;
        // Killing comes before the frame, so a zombie made by the last frame is still alive on
        // return.
        while (Time::realtimeSinceStartup() < end) {
            for (ZombieManager* zm : Alive())
                zm->SetDead();
            engine.Frame();
        }
    }
};

// Killed on the spawner's own circle, a zombie no longer holds the spawner back. Ten counted
// at once stop every spawner until corpses sink and free their places; then the level makes
// its goal plus four.
TEST(ZombieSpawner, CorpsesOnTheSpawnerDoNotBlockItTenAtOnceAndTheLevelMakesItsGoalPlusFour) {
    // The goal is 5 + 5 + 0 = 10. The two limited spawners can make at most 10 of the final 14, so
    // the unlimited one has to supply at least 4.
    SpawnerLevel level({5, 5, 0});
    level.Target({0, 0, -70});
    level.RunKilling(14);
    EXPECT_EQ(ZSpawner::zSpawned, 10);
    EXPECT_EQ(ZSpawner::zombiesTotalOnScene, 10);
    level.RunKilling(16);
    EXPECT_EQ(ZSpawner::zombiesGoal, 10);
    EXPECT_EQ(ZSpawner::zSpawned, 14);
    EXPECT_EQ(level.spawners[0]->spawnedByThis + level.spawners[1]->spawnedByThis +
                  level.spawners[2]->spawnedByThis,
              14);
    EXPECT_LE(level.spawners[0]->spawnedByThis, 5);
    EXPECT_LE(level.spawners[1]->spawnedByThis, 5);
    EXPECT_LE(ZSpawner::zombiesOnSceneMax, 10);
}

TEST(ZombieSpawner, ASpawnerWorksOnlyWhileThePlayerIsInItsRadius) {
    SpawnerLevel level({3});
    level.spawners[0]->alwaysVisible = false;
    level.spawners[0]->activationRadius = 30;
    // The spawner stands at x = -10, so the target is 40 away, outside the radius of 30. The later
    // move to z = 25 brings it inside.
    GameObject* target = level.Target({-10, 0, 40});
    level.Seconds(5);
    EXPECT_EQ(ZSpawner::zSpawned, 0);
    target->transform()->SetPosition({-10, 0, 25});
    level.Seconds(1);
    EXPECT_EQ(ZSpawner::zSpawned, 1);
}

// An empty list draws -1, and a single kind has to repeat 0. With six kinds only indexes 0 to 3
// are drawn.
TEST(ZombieSpawner, TheKindDrawEndsForEveryListAndNeverRepeatsWithTwoOrMore) {
    struct Case {
        int kinds;
        std::set<int> drawn;
    } cases[] = {{0, {-1}}, {1, {0}}, {2, {0, 1}}, {3, {0, 1, 2}}, {4, {0, 1, 2, 3}}, {6, {0, 1, 2, 3}}};
    for (const Case& c : cases) {
        SpawnerLevel level({0}, c.kinds);
        level.Frames(1);
        ZSpawner* s = level.spawners[0];
        std::set<int> drawn;
        // No valid index equals -1, so the first draw passes the check for repeats.
        int last = -1;
        for (int i = 0; i < 200; ++i) {
            int k = s->getRndZombie();
            drawn.insert(k);
            if (c.kinds >= 2) {
                ASSERT_NE(k, last) << c.kinds << " kinds";
            }
            last = k;
        }
        EXPECT_EQ(drawn, c.drawn) << c.kinds << " kinds";
        int warned = 0;
        for (const auto& l : level.logs.Lines())
            warned += l.text.find("zombie kinds") != std::string::npos;
        // One warning for 200 draws: it must not be logged again on each draw.
        EXPECT_EQ(warned, (c.kinds == 0 || c.kinds > 4) ? 1 : 0) << c.kinds << " kinds";
    }
}

// A known zone without fast zombies (map1) stays silent, while an unknown one (nowhere) also makes
// none fast but warns once.
TEST(ZombieSpawner, TheFastShareComesFromTheZoneAndAMissingZoneMakesNoneFast) {
    struct Case {
        const char* map;
        int zone;
        bool anyFast;
        int warnings;
    } cases[] = {{"map3", 1, true, 0}, {"map1", 0, false, 0}, {"nowhere", 7, false, 1}};
    for (const Case& c : cases) {
        SpawnerLevel level({4, 4}, 2, 0.2f);
        prefs::kLocationName.Set(c.map);
        prefs::kLocationNum.Set(c.zone);
        level.Target({0, 0, -70});
        level.RunKilling(8);
        int fast = 0;
        for (const auto& e : GameEvents::OfType("zombie_spawn"))
            fast += e.fields["fast"].get<bool>();
        // Without a minimum of spawns, the cases that expect no fast zombie would pass on an empty
        // level.
        EXPECT_GE(ZSpawner::zSpawned, 4) << c.map;
        EXPECT_EQ(fast > 0, c.anyFast) << c.map;
        if (c.anyFast) {
            // One slow zombie is tolerated: of 8 spawned, at least 7 must be fast.
            EXPECT_GE(fast, ZSpawner::zSpawned - 1) << "a share of 1 makes nearly all fast";
        }
        int warned = 0;
        for (const auto& l : level.logs.Lines())
            warned += l.text.find("No fast-zombie share") != std::string::npos;
        EXPECT_EQ(warned, c.warnings) << c.map;
    }
}

}  // namespace
}  // namespace us::test
