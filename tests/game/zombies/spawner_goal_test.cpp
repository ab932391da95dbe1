#include <gtest/gtest.h>

#include <climits>

#include "game/zombies/ZSpawner.h"
#include "game/zombies/ZSpawnerBarrier.h"
#include "tests/game/GameFixture.h"

namespace us::test {
namespace {

// A level built as a scene load builds it: every object first, then every Awake.
struct Level : GameFixture {
    std::vector<ZSpawner*> spawners;
    GameObject* hiddenZone = nullptr;
    Level(std::vector<int> limits, std::vector<int> hiddenLimits = {}) {
        ZSpawner::zombiesGoal = 99;  // left over from an earlier level
        BuildScope scope;
        GameObject* zone = GameObject::Create("zone0");
        for (int l : limits)
            spawners.push_back(Add(zone, l));
        hiddenZone = GameObject::Create("zone1");
        hiddenZone->SetActive(false);
        for (int l : hiddenLimits)
            Add(hiddenZone, l);
    }
    ZSpawner* Add(GameObject* zone, int limit) {
        auto* s = GameObject::Create("spawner", zone->transform())->AddComponent<ZSpawner>();
        s->spawnLimit = limit;
        return s;
    }
};

TEST(SpawnerGoal, IsTheSumOfTheLimitsOfTheActiveZoneOnTheFirstFrame) {
    struct Case {
        std::vector<int> limits, hidden;
        int goal;
    } cases[] = {
        {{3, 4, 5}, {}, 12},
        {{0, 6}, {}, 6},     // an unlimited spawner adds nothing
        {{0}, {}, 0},        // a zone of unlimited spawners is won at once
        {{2}, {10, 10}, 2},  // spawners of a hidden zone stay asleep
    };
    for (auto& c : cases) {
        Level level(c.limits, c.hidden);
        EXPECT_EQ(ZSpawner::zombiesGoal, 0) << "reset on creation";
        level.engine.Frame();
        EXPECT_EQ(ZSpawner::zombiesGoal, c.goal);
        EXPECT_TRUE(ZSpawner::spawningGranted);
    }
}

TEST(SpawnerGoal, UnlimitedBecomesTheLargestLimitAndLiveValuesStart) {
    Level level({0});
    level.engine.Frame();
    ZSpawner* s = level.spawners[0];
    EXPECT_EQ(s->spawnLimit, INT_MAX);
    EXPECT_EQ(s->lastSpawned, -1);
    EXPECT_EQ(s->zNames[3], "ZWoman_mult");
    EXPECT_TRUE(s->spawnerVisible);
}

TEST(SpawnerBarrier, OpensWhenItsLastSpawnerEmpties) {
    LogCapture logs;
    Engine engine;
    auto* b = GameObject::Create("barrier")->AddComponent<ZSpawnerBarrier>();
    b->spawnersTotalEmpty = 2;
    b->SpawnerEmptiedReport();
    EXPECT_TRUE(b->gameObject()->activeSelf());
    b->SpawnerEmptiedReport();
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(logs.Contains("Disable barrier", LogLevel::Warning));
}

}  // namespace
}  // namespace us::test
