/*
 * Covers loading scenes from the build list, creating objects from named templates and searching
 * for objects. The build list and the templates are static, so they outlast an Engine and are
 * cleared by the tests that fill them. Loads are requested first and carried out by later frames,
 * which is why the tests step the engine between a request and its checks.
 */
#include <gtest/gtest.h>

#include "tests/engine/Recorder.h"

namespace us::test {
namespace {

class Marker : public Component {};

// Two scenes in the build list; each run of a builder is counted.
struct BuildList {
    // The builders capture this object's address, so it must stay in place and alive while they
    // are registered; the destructor removes them.
    int menuBuilds = 0, levelBuilds = 0;
    BuildList() {
        // Starting from an empty list gives menu index 0 and map1 index 1, which the tests use as
        // numbers.
        SceneManager::ClearBuild();
        SceneManager::AddToBuild("menu", [this](Scene&) {
            ++menuBuilds;
            GameObject::Create("menuThing")->AddComponent<Marker>();
        });
        SceneManager::AddToBuild("map1", [this](Scene&) {
            ++levelBuilds;
            GameObject::Create("levelThing");
        });
    }
    ~BuildList() { SceneManager::ClearBuild(); }
};

TEST(Scenes, LoadKeepsPersistentObjectsAndDropsTheRest) {
    Journal j;
    BuildList build;
    Engine engine;
    SceneManager::LoadScene(0);
    engine.Frame();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "menu");
    // A Ref turns empty when its object is destroyed, which lets the test watch menuThing go
    // without touching a dead pointer.
    Ref<GameObject> menuThing = GameObject::Find("menuThing");
    Recorder* keeper = MakeRecorder(j, "keeper");
    // Only the root is marked as persistent below; the child has to survive through its parent.
    GameObject::Create("keeperChild", keeper->transform());
    DontDestroyOnLoad(keeper->gameObject());

    auto op = SceneManager::LoadSceneAsync("map1");
    ASSERT_TRUE(op);
    engine.Frame();
    EXPECT_FALSE(op->isDone) << "an asynchronous load takes more than one frame";
    EXPECT_TRUE(menuThing);
    engine.Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "map1");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_FALSE(menuThing);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("keeperChild"), nullptr);
    EXPECT_NE(GameObject::Find("levelThing"), nullptr);
    // The menu took frame 1 and the asynchronous load frames 2 and 3, so the old scene's objects
    // go in frame 3 and the keeper's destruction would carry that number.
    EXPECT_EQ(j.Count("keeper.OnDestroy@3"), 0);
    EXPECT_EQ(build.levelBuilds, 1);
}

TEST(Scenes, UnknownScenesAreRefusedWithAnError) {
    LogCapture logs;
    BuildList build;
    Engine engine;
    EXPECT_FALSE(SceneManager::LoadScene("map9"));
    EXPECT_EQ(SceneManager::LoadSceneAsync(7), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Error), 2);
    engine.Frame();
    // Neither request changed the active scene, which still has an index outside the build list.
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), -1);
}

TEST(Scenes, TemplatesAwakeInsideInstantiateWithTheirValuesSet) {
    struct Spawned : Component {
        int hp = 0;
        int hpAtAwake = -1;
        // The template sets hp after AddComponent returns, so Awake has to wait until the template
        // has run. Called any earlier, it would record 0, and -1 would mean that it had not run.
        void Awake() override { hpAtAwake = hp; }
    };
    Resources::Register("Zed", [](GameObject& root) {
        root.tag = "Enemy";
        root.AddComponent<Spawned>()->hp = 100;
        GameObject::Create("head", root.transform());
    });
    Engine engine;
    GameObject* z = Resources::Instantiate("Zed", Vec3(1, 2, 3), math::Euler(0, 90, 0));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->GetComponent<Spawned>()->hpAtAwake, 100);
    EXPECT_EQ(z->transform()->position(), Vec3(1, 2, 3));
    EXPECT_NEAR(z->transform()->eulerAngles().y, 90.0f, 1e-3);
    EXPECT_NE(z->transform()->Find("head"), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 1u);
    LogCapture logs;
    EXPECT_EQ(Resources::Instantiate("Nope"), nullptr);
    EXPECT_TRUE(logs.Contains("no template named 'Nope'", LogLevel::Error));
    // Templates are registered globally and would otherwise remain for later tests.
    Resources::Clear();
}

TEST(Scenes, FindsSkipInactiveObjectsUnlessAsked) {
    Engine engine;
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Marker>();
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Marker>();
    b->SetActive(false);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    GameObject* child = GameObject::Create("c", a->transform());
    // The child has no Marker of its own, so the search has to climb to its parent.
    EXPECT_EQ(child->GetComponentInParent<Marker>(), a->GetComponent<Marker>());
    // The search begins with the object itself, so its own Transform is found before the child's.
    EXPECT_EQ(a->GetComponentInChildren<Transform>(), a->transform());
    b->transform()->SetParent(a->transform());
    EXPECT_EQ(a->GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(a->GetComponentsInChildren<Marker>(true).size(), 2u);
}

}  // namespace
}  // namespace us::test
