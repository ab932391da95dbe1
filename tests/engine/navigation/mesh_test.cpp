// Baking and the cache, how content marks geometry, the mesh queries, and unreachable
// destinations.
#include <cstdlib>
#include <fstream>

#include "tests/engine/navigation/NavScene.h"

namespace us::test {
namespace {

class MeshTest : public NavScene {
protected:
    // A closed square yard, 6 m inside, whose walls leave no gap: centred on `c`.
    void Yard(Vec3 c) {
        Wall(c + Vec3(0, 0, 3.25f), Vec3(7, 2, 0.5f));
        Wall(c + Vec3(0, 0, -3.25f), Vec3(7, 2, 0.5f));
        Wall(c + Vec3(3.25f, 0, 0), Vec3(0.5f, 2, 6));
        Wall(c + Vec3(-3.25f, 0, 0), Vec3(0.5f, 2, 6));
    }
    static int CacheFiles(const fs::path& dir) {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir))
            n += e.path().extension() == ".bin";
        return n;
    }
};

TEST_F(MeshTest, SecondLoadOfTheSameGeometryComesFromTheDiskCache) {
    Ground();
    Wall(Vec3(0, 0, 0), Vec3(12, 2, 0.5f));
    LogCapture log;
    ASSERT_TRUE(Build());
    EXPECT_FALSE(nav.lastBuild().fromCache);
    EXPECT_TRUE(log.Contains("Navigation mesh built"));
    EXPECT_EQ(CacheFiles(cache.path), 1);
    NavMeshPath first;
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(0, 0, -5), Vec3(0, 0, 5), first));

    // A fresh system knows nothing in memory: only the file can spare the bake.
    nav.Clear();
    NavigationSystem fresh;
    fresh.cacheDirectory = cache.path.string();
    log.Clear();
    ASSERT_TRUE(fresh.Build());
    EXPECT_TRUE(fresh.lastBuild().fromCache);
    EXPECT_EQ(fresh.lastBuild().hash, nav.lastBuild().hash);
    EXPECT_TRUE(log.Contains("Navigation mesh loaded from cache"));
    NavMeshPath second;
    ASSERT_TRUE(fresh.CalculatePath(Vec3(0, 0, -5), Vec3(0, 0, 5), second));
    ASSERT_EQ(second.corners.size(), first.corners.size());
    for (size_t i = 0; i < first.corners.size(); ++i)
        EXPECT_LT(glm::distance(first.corners[i], second.corners[i]), 1e-4f);
}

TEST_F(MeshTest, ChangedGeometryOrSettingsBakeAgain) {
    Ground();
    GameObject* wall = Wall(Vec3(0, 0, 0), Vec3(12, 2, 0.5f));
    ASSERT_TRUE(Build());
    uint64_t hash = nav.lastBuild().hash;

    wall->transform()->SetPosition(Vec3(2, 1, 0));
    ASSERT_TRUE(Build());
    EXPECT_FALSE(nav.lastBuild().fromCache);
    EXPECT_NE(nav.lastBuild().hash, hash);

    wall->transform()->SetPosition(Vec3(0, 1, 0));
    nav.settings.agentRadius = 0.3f;
    ASSERT_TRUE(Build());
    EXPECT_FALSE(nav.lastBuild().fromCache);
    nav.settings.agentRadius = 0.4f;
    ASSERT_TRUE(Build());
    EXPECT_TRUE(nav.lastBuild().fromCache);
    EXPECT_EQ(nav.lastBuild().hash, hash);
    EXPECT_EQ(CacheFiles(cache.path), 3);
}

TEST_F(MeshTest, DamagedCacheFileIsBakedAgainWithAWarning) {
    Ground();
    ASSERT_TRUE(Build());
    nav.Clear();
    for (auto& e : fs::directory_iterator(cache.path)) {
        fs::resize_file(e.path(), fs::file_size(e.path()) / 2);
    }
    NavigationSystem fresh;
    fresh.cacheDirectory = cache.path.string();
    LogCapture log;
    ASSERT_TRUE(fresh.Build());
    EXPECT_FALSE(fresh.lastBuild().fromCache);
    EXPECT_TRUE(log.Contains("Navigation cache damaged", LogLevel::Warning));
    // And the rewritten file serves the next load.
    NavigationSystem third;
    third.cacheDirectory = cache.path.string();
    ASSERT_TRUE(third.Build());
    EXPECT_TRUE(third.lastBuild().fromCache);
}

TEST_F(MeshTest, SceneLoadsBakeTheirMeshAndComingBackSkipsTheBake) {
    SceneManager::ClearBuild();
    SceneManager::AddToBuild("menu", [](Scene&) {});
    SceneManager::AddToBuild("map1", [this](Scene&) {
        Ground();
        Wall(Vec3(0, 0, 0), Vec3(12, 2, 0.5f));
        Agent(Vec3(0, 0, -5))->SetDestination(Vec3(0, 0, 5));
    });
    LogCapture log;
    SceneManager::LoadScene("map1");
    engine.Frame();
    EXPECT_TRUE(nav.hasMesh());
    EXPECT_FALSE(nav.lastBuild().fromCache);
    EXPECT_TRUE(log.Contains("Navigation mesh built"));
    EXPECT_TRUE(Reaches(FindObjectOfType<NavMeshAgent>(), Vec3(0, 0, 5), 0.2f, 15));

    SceneManager::LoadScene("menu");
    engine.Frame();
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_EQ(nav.agentCount(), 0);

    log.Clear();
    SceneManager::LoadScene("map1");
    engine.Frame();
    EXPECT_TRUE(nav.lastBuild().fromCache);
    EXPECT_TRUE(log.Contains("Navigation mesh loaded from cache"));
    EXPECT_EQ(nav.agentCount(), 1);
    EXPECT_TRUE(FindObjectOfType<NavMeshAgent>()->hasPath());
    SceneManager::ClearBuild();
}

// Where bakes go when nobody says: beside the game's data, and nowhere under tests.
TEST_F(MeshTest, DefaultCacheFolder) {
    struct Env {
        const char* name;
        std::string saved;
        bool had;
        explicit Env(const char* n) : name(n), had(std::getenv(n) != nullptr) {
            if (had) saved = std::getenv(n);
        }
        ~Env() { had ? setenv(name, saved.c_str(), 1) : unsetenv(name); }
    };
    Env test("UNDEAD_SWEEP_TEST"), data("UNDEAD_SWEEP_DATA_DIR"), xdg("XDG_DATA_HOME"), home("HOME");
    const struct {
        const char *testing, *dataDir, *xdgData, *expect;
    } cases[] = {
        {"1", "/d", "/x", ""},
        {nullptr, "/d", "/x", "/d/navmesh"},
        {nullptr, nullptr, "/x", "/x/undead-sweep/navmesh"},
        {nullptr, nullptr, "relative", "/h/.local/share/undead-sweep/navmesh"},
    };
    setenv("HOME", "/h", 1);
    NavigationSystem s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        for (auto [name, value] : {std::pair{"UNDEAD_SWEEP_TEST", c.testing},
                                   {"UNDEAD_SWEEP_DATA_DIR", c.dataDir},
                                   {"XDG_DATA_HOME", c.xdgData}})
            value ? setenv(name, value, 1) : unsetenv(name);
        EXPECT_EQ(s.ResolvedCacheDirectory(), c.expect);
    }
    s.cacheDirectory = "/given";
    EXPECT_EQ(s.ResolvedCacheDirectory(), "/given");
    s.useCache = false;
    EXPECT_EQ(s.ResolvedCacheDirectory(), "");
}

TEST_F(MeshTest, OnlyTheNewestBakesStayInTheCache) {
    Ground();
    GameObject* wall = Wall(Vec3(0, 0, 0), Vec3(2, 2, 0.5f));
    for (int i = 0; i < 34; ++i) {
        wall->transform()->SetPosition(Vec3(float(i) * 0.1f, 1, 0));
        ASSERT_TRUE(Build());
    }
    EXPECT_EQ(CacheFiles(cache.path), 32);
}

TEST_F(MeshTest, NoStaticGeometryMeansNoMeshAndQueriesSayNo) {
    LogCapture log;
    EXPECT_FALSE(Build());
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_TRUE(log.Contains("no static geometry", LogLevel::Info));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0), hit, 5));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath(Vec3(0), Vec3(1, 0, 0), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(MeshTest, WhatTheBakeTakesIn) {
    // A dynamic body, a trigger and an ignored wall all stand across the direct line; none of
    // them is scenery, so the path stays straight.
    Ground();
    GameObject* trigger = Wall(Vec3(0, 0, 2), Vec3(12, 2, 0.5f));
    trigger->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* ignored = Wall(Vec3(0, 0, -2), Vec3(12, 2, 0.5f));
    ignored->AddComponent<NavMeshModifier>()->ignoreFromBuild = true;
    GameObject* masked = Wall(Vec3(0, 0, 4), Vec3(12, 2, 0.5f));
    masked->layer = 5;
    nav.settings.layerMask = ~(1 << 5);
    ASSERT_TRUE(Build());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(0, 0, -8), Vec3(0, 0, 8), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_EQ(path.corners.size(), 2u);
}

TEST_F(MeshTest, BuildingInteriorsAndRoofsAreNotWalkable) {
    Ground();
    GameObject* building = GameObject::Create("building");
    building->transform()->SetPosition(Vec3(8, 0, 0));
    {
        BuildScope scope;
        Yard(Vec3(8, 0, 0));
        Box("roof", Vec3(8, 2.1f, 0), Vec3(7, 0.2f, 7));
    }
    // Unmarked: floor inside and the roof both bake, as islands of their own.
    ASSERT_TRUE(Build());
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(8, 0, 0), hit, 0.3f));
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(8, 2.2f, 0), hit, 0.3f));
    int islandsBefore = nav.lastBuild().islands;

    // Marked: a volume over the interior and a modifier on the roof.
    GameObject::Find("roof")->AddComponent<NavMeshModifier>()->notWalkable = true;
    auto* inside = building->AddComponent<NavMeshModifierVolume>();
    inside->size = Vec3(6, 2, 6);
    inside->center = Vec3(0, 1, 0);
    ASSERT_TRUE(Build());
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(8, 0, 0), hit, 0.3f));
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(8, 2.2f, 0), hit, 0.3f));
    EXPECT_EQ(nav.lastBuild().islands, islandsBefore - 2);
    // The roof still blocks what walks under it: the ground outside stays walkable.
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(3, 0, 0), hit, 0.3f));
}

TEST_F(MeshTest, VolumesFollowTheYawOfTheirObject) {
    Ground();
    GameObject* go = GameObject::Create("strip");
    go->transform()->SetEulerAngles(Vec3(0, 45, 0));
    go->AddComponent<NavMeshModifierVolume>()->size = Vec3(6, 2, 0.6f);
    ASSERT_TRUE(Build());
    NavMeshHit hit;
    // As for every object: +45° about y takes its x axis to (1, 0, -1).
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(1.5f, 0, -1.5f), hit, 0.1f));
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(1.5f, 0, 1.5f), hit, 0.1f));
}

TEST_F(MeshTest, SamplePosition) {
    Ground(20);
    Wall(Vec3(0, 0, 0), Vec3(2, 2, 2));
    ASSERT_TRUE(Build());
    struct Case {
        Vec3 at;
        float maxDistance;
        bool found;
        Vec3 expect;
    };
    const Case cases[] = {
        {{3, 0, 3}, 0.5f, true, {3, 0, 3}},
        {{3, 1.5f, 3}, 2.0f, true, {3, 0, 3}},
        {{3, 1.5f, 3}, 1.0f, false, {}},
        // Off the edge of the floor (which ends at 10, eroded by the agent's radius).
        {{11, 0, 3}, 2.0f, true, {9.6f, 0, 3}},
        {{15, 0, 3}, 2.0f, false, {}},
        // Inside the box, whose top is an island of its own at y = 2.
        {{0, 1.0f, 0}, 1.2f, true, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x << "," << c.at.y << "," << c.at.z);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.at, hit, c.maxDistance), c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_LT(glm::distance(hit.position, c.expect), 0.25f);
            EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.at), 1e-4f);
        }
    }
}

TEST_F(MeshTest, RaycastStopsAtEdges) {
    Ground();
    Wall(Vec3(0, 0, 0), Vec3(12, 2, 0.5f));
    ASSERT_TRUE(Build());
    NavMeshHit hit;
    // Into the wall: stopped at its eroded edge, the normal pointing back.
    EXPECT_TRUE(NavMesh::Raycast(Vec3(0, 0, -5), Vec3(0, 0, 5), hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.z, -0.65f, 0.15f);
    EXPECT_NEAR(hit.distance, 4.35f, 0.15f);
    EXPECT_LT(glm::distance(hit.normal, Vec3(0, 0, -1)), 0.05f);
    // Along the wall: clear.
    EXPECT_FALSE(NavMesh::Raycast(Vec3(-5, 0, -3), Vec3(5, 0, -3), hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_LT(glm::distance(hit.position, Vec3(5, 0, -3)), 0.01f);
}

TEST_F(MeshTest, UnreachableTargetsGiveThePathToTheNearestReachablePoint) {
    Ground();
    Yard(Vec3(0, 0, 0));
    Wall(Vec3(10, 0, 10), Vec3(3, 1.5f, 3));  // a crate whose top no one can climb to
    ASSERT_TRUE(Build());
    struct Case {
        const char* what;
        Vec3 target;
        Vec3 nearest;
    };
    const Case cases[] = {
        // Inside the yard: the nearest point is outside its south wall (3.5 m out, less erosion).
        {"yard", Vec3(0, 0, -2), Vec3(0, 0, -3.9f)},
        {"crate top", Vec3(10, 1.5f, 10), Vec3(10, 0, 8.1f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath(Vec3(0, 0, -12), c.target, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
        EXPECT_LT(Flat(path.corners.back() - c.nearest), 0.35f);
    }
    // Reachable points give complete paths.
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(0, 0, -12), Vec3(0, 0, 12), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

TEST_F(MeshTest, AgentSentToAnUnreachablePointWalksToTheNearestAtOnce) {
    Ground();
    Yard(Vec3(0, 0, 0));
    ASSERT_TRUE(Build());
    NavMeshAgent* a = Agent(Vec3(0, 0, -12));
    ASSERT_TRUE(a->SetDestination(Vec3(0, 0, -2)));
    // Resolved when asked, before any search: no frames spent scanning the mesh. The agent
    // aims a radius clear of the mesh's edge, where the crowd lets it stand.
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_LT(Flat(a->destination() - Vec3(0, 0, -4.3f)), 0.35f);
    engine.RunFrames(2);
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(Reaches(a, a->destination(), 0.2f, 6));
    engine.RunSeconds(1);
    EXPECT_LT(glm::length(a->velocity()), 0.05f);
}

}  // namespace
}  // namespace us::test
