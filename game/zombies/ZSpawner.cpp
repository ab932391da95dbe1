/*
 * Creates zombies one at a time in a routine that waits until the player is near, the shared
 * counters leave room and the previous zombie has moved off. Awake clears the shared counters and
 * Start adds this spawner's limit to the goal, so the Awake calls of a level have to come before
 * the first Start. SpawnLoop decides when to spawn; Spawn does the counting, picks a kind through
 * getRndZombie and sets up the new ZombieManager.
 */
#include "game/zombies/ZSpawner.h"

#include <algorithm>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "game/data/Constants.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/zombies/ZSpawnerBarrier.h"
#include "game/zombies/ZombieManager.h"
#include "game/zombies/ZombiePlayMakerAction.h"

namespace us {

int ZSpawner::zombiesGoal = 0;
int ZSpawner::zSpawned = 0;
int ZSpawner::zombiesTotalOnScene = 0;
int ZSpawner::zombiesTotalInViewport = 0;
bool ZSpawner::spawningGranted = false;
int ZSpawner::zombiesOnSceneMax = 0;

namespace {
std::string warnedZone;  // the zone whose missing fast-zombie share was logged
}  // namespace

void ZSpawner::ResetStatics() {
    zombiesGoal = 0;
    zSpawned = 0;
    zombiesTotalOnScene = 0;
    zombiesTotalInViewport = 0;
    spawningGranted = false;
    zombiesOnSceneMax = 0;
    warnedZone.clear();
}

void ZSpawner::Awake() {
    zombiesGoal = 0;
    thisPos = transform()->position();
    zNames = {"ZMan_mult", "ZFat_mult", "ZSoldier_mult", "ZWoman_mult"};
    zSpawned = 0;
    zombiesTotalOnScene = 0;
    spawnerVisible = !SideScroller;
    lastSpawnedTime = float(Time::realtimeSinceStartup());
    mainLight = GameObject::FindWithTag("MainLight");
}

void ZSpawner::Start() {
    // Added before 0 is replaced by INT_MAX, so an unlimited spawner leaves the goal unchanged and
    // the sum does not overflow.
    zombiesGoal += spawnLimit;
    if (spawnLimit == 0) spawnLimit = INT_MAX;
    spawningGranted = true;
    lastSpawned = -1;
    // A designer's list outside 1..4 must not stop the level: an empty one spawns nothing,
    // a longer one draws from the four kinds there are.
    kindCount_ = int(zombies.size());
    if (kindCount_ == 0) {
        Log::Warning("ZSpawner " + gameObject()->name + ": no zombie kinds, it spawns nothing");
    } else if (kindCount_ > int(zNames.size())) {
        Log::Warning("ZSpawner " + gameObject()->name + ": " + std::to_string(kindCount_) +
                     " zombie kinds, drawing from the first " + std::to_string(zNames.size()));
        kindCount_ = int(zNames.size());
    }
    StartRoutine(SpawnLoop());
}

int ZSpawner::getRndZombie() {
    if (kindCount_ <= 0) return -1;
    int index = 0;
    if (kindCount_ > 1) {
        // One draw from the kinds other than the last, so the draw always ends.
        bool skip = lastSpawned >= 0 && lastSpawned < kindCount_;
        // The upper bound is exclusive. With four kinds and lastSpawned 1 the draw gives 0, 1 or
        // 2; 0 stays, while 1 and 2 move up to 2 and 3.
        index = Random::Range(0, skip ? kindCount_ - 1 : kindCount_);
        if (skip && index >= lastSpawned) ++index;
    }
    lastSpawned = index;
    return index;
}

Routine ZSpawner::SpawnLoop() {
    if (spawnHumanBot || kindCount_ <= 0) co_return;
    co_await WaitForSeconds(1);
    mainPlayer = GameObject::FindWithTag("Player");
    for (;;) {
        if (!spawningGranted) co_return;
        if (!mainPlayer) {
            mainPlayer = GameObject::FindWithTag("Player");
            co_await WaitForSeconds(0.2);
            continue;
        }
        Vec3 d = ZombiePlayMakerAction::PlayerPosition(*mainPlayer) - thisPos;
        spawnerVisible = alwaysVisible || glm::dot(d, d) < activationRadius * activationRadius;
        // Nine on the scene still admits one more, so ten is the ceiling, and a goal of 20 allows
        // 24 spawns in total. No wait lies between this test and Spawn, so the counts it read
        // still hold there.
        bool ready = spawnerVisible && zombiesTotalOnScene <= 9 && zSpawned < zombiesGoal + 4 &&
                     float(Time::realtimeSinceStartup()) - lastSpawnedTime > 1 && spawnedByThis < spawnLimit;
        if (!ready) {
            co_await WaitForSeconds(0.2);
            continue;
        }
        Ref<GameObject> zombie(Spawn());
        co_await WaitForSeconds(periodOfSpawn);
        // Quiet until the new zombie has walked 3 units off; a dead one lying here does not
        // count, or a corpse on the spawner would block it for good.
        for (;;) {
            auto* zm = zombie ? zombie->GetComponent<ZombieManager>() : nullptr;
            // The starting value lies above the limit of 9, so a dead or vanished zombie ends this
            // wait after a single half-second pass.
            float measure = 10;
            if (zm && !zm->isDead) {
                auto* agent = zombie->GetComponentInChildren<NavMeshAgent>(true);
                Vec3 at = agent ? agent->transform()->position() : zombie->transform()->position();
                Vec3 off = at - transform()->position();
                measure = glm::dot(off, off);
            }
            co_await WaitForSeconds(0.5);
            if (measure >= 9) break;
        }
        if (spawnOnce) {
            Destroy(gameObject(), 1);
            co_return;
        }
    }
}

GameObject* ZSpawner::Spawn() {
    lastSpawnedTime = float(Time::realtimeSinceStartup());
    spawnedByThis += 1;
    zombiesTotalOnScene += 1;
    zombiesOnSceneMax = std::max(zombiesOnSceneMax, zombiesTotalOnScene);
    // Reported as the last zombie is being made. SpawnLoop stops at spawnLimit, so the barrier
    // hears from each spawner once.
    if (spawnedByThis >= spawnLimit && SideScroller && barrier) barrier->SpawnerEmptiedReport();
    zSpawned += 1;

    Quat heading = math::Identity();
    if (Camera* cam = Camera::main()) {
        Vec3 look = cam->transform()->position() - transform()->position();
        // Without the height the zombie stands upright. A camera straight above leaves a zero
        // vector, which gives no direction, and the identity heading stays.
        look.y = 0;
        look = math::Normalize(look);
        if (look != Vec3(0, 0, 0)) heading = math::LookRotation(look);
    }
    int index = getRndZombie();
    GameObject* zombie = Resources::Instantiate(zNames[size_t(index)] + "_mob", transform()->position(), heading);
    if (!zombie) return nullptr;
    lastZombie = zombie;
    auto* zm = zombie->GetComponent<ZombieManager>();
    if (!zm) return zombie;
    if (overrideHealth) {
        zm->health_Body = healthPuzo;
        zm->health_upBody = healthTorso;
        zm->health_hips = healthHips;
    }
    // ZombieManager::ShadowDir reads this after a half-second wait.
    if (mainLight) zm->sunDirection = mainLight->transform()->forward();

    float r = Random::Range(0.0f, 1.001f);
    std::string key = prefs::kLocationName.Get() + "_" + std::to_string(prefs::kLocationNum.Get());
    float share = 0;
    if (auto it = Constants::fastZombies.find(key); it != Constants::fastZombies.end()) {
        share = it->second;
    } else {
        // A zone missing from the table plays with slow zombies rather than stopping here.
        if (warnedZone != key) Log::Warning("No fast-zombie share for " + key + ", none are fast");
        // Remembering the zone keeps the warning to one line instead of one for each zombie
        // spawned there.
        warnedZone = key;
    }
    // With a share of 0.3 a draw of 0.25 is fast and one of 0.6 is slow; a share of 0 makes none
    // fast, as r is not negative.
    zm->isFastZombie = r < share;
    GameEvents::Emit("zombie_spawn", {{"id", zm->id},
                                      {"spawner", gameObject()->name},
                                      {"kind", zNames[size_t(index)]},
                                      {"fast", zm->isFastZombie}});
    return zombie;
}

}  // namespace us
