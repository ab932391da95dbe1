// Every zone of every map of the build: it loads with only its own zone on, its kill goal and
// objective, and a zombie from any of its spawners can walk to any of the player's starts.
#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/levels/Maps.h"
#include "engine/navigation/NavMesh.h"
#include "game/data/Constants.h"
#include "game/data/PrefKeys.h"
#include "game/player/PlayerSpawn.h"
#include "game/zombies/ZSpawner.h"
#include "tests/CaseNames.h"
#include "tests/game/GameFixture.h"

namespace us::test {

// Turns the map list into one test case per map and zone, so a map or zone added to
// content::Maps() is covered with no change here. A case stores its map and zone in the prefs,
// loads the scene, runs three frames, and compares the scene with the ZoneDesc it was built from.
// Spawners and starts are then snapped to the navigation mesh and joined pair by pair with a path
// query, and a last pass compares their straight distances with the activation radius.
struct ZoneCase {
    std::string map;
    int zone = 0;
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// ZoneCase. The case {"map1", 2} prints as "map1 zone 2".
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.map << " zone " << c.zone; }

namespace {

std::vector<ZoneCase> EveryZone() {
    std::vector<ZoneCase> cases;
    for (const content::MapDesc& map : content::Maps())
        for (int z = 0; z < int(map.zones.size()); ++z)
            cases.push_back({map.name, z});
    return cases;
}

class EveryMapZone : public ::testing::TestWithParam<ZoneCase>, public GameFixture {};

// Where a point lands on the navigation mesh, or fails the test.
Vec3 OnMesh(Vec3 p, const std::string& what) {
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 1.5f)) << what << " is off the navigation mesh";
    return hit.position;
}

TEST_P(EveryMapZone, LoadsItsZoneWithGoalObjectiveAndAWayFromEverySpawner) {
    const ZoneCase& c = GetParam();
    const content::MapDesc* map = content::FindMap(c.map);
    ASSERT_NE(map, nullptr);
    const content::ZoneDesc& desc = map->zones[size_t(c.zone)];
    content::RegisterAll();
    // LoadScene gets just the map's name; the zone goes through these prefs, so they are set
    // before the load.
    prefs::kLocationName.Set(c.map);
    prefs::kLocationNum.Set(c.zone);
    prefs::kFirstTimeLaunch.Set(1);
    SceneManager::LoadScene(c.map);
    for (int i = 0; i < 3; ++i)
        engine.Frame();

    std::vector<ZSpawner*> spawners = FindObjectsOfType<ZSpawner>();
    ASSERT_EQ(spawners.size(), desc.spawnLimits.size()) << "only the chosen zone's spawners are on";
    // The goal is the sum of the limits: spawn limits of 3, 4 and 5 would need a goal of 12.
    EXPECT_EQ(ZSpawner::zombiesGoal, std::accumulate(desc.spawnLimits.begin(), desc.spawnLimits.end(), 0));
    auto objective = Constants::objectives.find(c.map + "_" + std::to_string(c.zone));
    ASSERT_NE(objective, Constants::objectives.end());
    EXPECT_FALSE(objective->second.empty());

    std::vector<PlayerSpawn*> spawns = FindObjectsOfType<PlayerSpawn>();
    ASSERT_EQ(spawns.size(), 1u);
    std::vector<Transform*> starts;
    for (int i = 0; i < spawns[0]->transform()->childCount(); ++i)
        starts.push_back(spawns[0]->transform()->GetChild(i));
    ASSERT_EQ(starts.size(), desc.spawnPoints.size());
    for (ZSpawner* s : spawners) {
        Vec3 from = OnMesh(s->transform()->position(), s->gameObject()->name);
        for (Transform* start : starts) {
            Vec3 to = OnMesh(start->position(), start->gameObject()->name);
            NavMeshPath path;
            ASSERT_TRUE(NavMesh::CalculatePath(from, to, path));
            // A path that stops short of the start is a failure too, so the status is checked
            // besides the call's result.
            EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete)
                << s->gameObject()->name << " cannot reach " << start->gameObject()->name;
        }
    }
    // The zone begins where it is played: from every start some spawner is awake.
    for (Transform* start : starts) {
        bool woken = false;
        for (ZSpawner* s : spawners) {
            Vec3 d = s->transform()->position() - start->position();
            // Squared lengths spare the root: a spawner 5 away with a radius of 10 gives 25 < 100
            // and is awake. One exactly at the radius is not.
            woken = woken || glm::dot(d, d) < s->activationRadius * s->activationRadius;
        }
        EXPECT_TRUE(woken) << start->gameObject()->name << " is out of every spawner's reach";
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, EveryMapZone, ::testing::ValuesIn(EveryZone()), PrintedCaseName());

}  // namespace
}  // namespace us::test
