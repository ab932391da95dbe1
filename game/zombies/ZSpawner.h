#pragma once
// A designer-placed zombie spawner. The class-level counters are shared by every spawner of
// the level: the kill goal is the sum of the spawn limits of the spawners created together
// at level start (each resets the counters on creation and adds its limit on its first frame).
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Routine.h"

namespace us {

class ZSpawnerBarrier;

class ZSpawner : public Component {
public:
    // Designer values.
    std::vector<Ref<GameObject>> zombies;  // only the count matters: kinds drawn from, 2 to 4
    float periodOfSpawn = 5;
    int spawnLimit = 0;  // 0: unlimited
    float activationRadius = 30;
    bool alwaysVisible = false;
    bool spawnOnce = false;
    bool overrideHealth = false;
    float healthTorso = 20, healthPuzo = 50, healthHips = 10;
    bool SideScroller = false;
    Ref<ZSpawnerBarrier> barrier;
    bool spawnHumanBot = false;

    // Live values.
    std::array<std::string, 4> zNames;
    int lastSpawned = -1;
    float lastSpawnedTime = 0;
    int spawnedByThis = 0;
    bool spawnerVisible = false;
    Ref<GameObject> mainPlayer;
    Vec3 thisPos{};
    Ref<GameObject> mainLight;

    static int zombiesGoal;
    static int zSpawned;
    static int zombiesTotalOnScene;
    static int zombiesTotalInViewport;
    static bool spawningGranted;
    static int zombiesOnSceneMax;  // the most counted at once this level, for the run's summary
    static void ResetStatics();

    void Awake() override;
    void Start() override;

    // The next kind: never the last one drawn while there are two or more to draw from; -1
    // when there is none.
    int getRndZombie();
    // The zombie this spawner made last, while it exists.
    Ref<GameObject> lastZombie;

private:
    Routine SpawnLoop();
    GameObject* Spawn();
    int kindCount_ = 0;
};

}  // namespace us
