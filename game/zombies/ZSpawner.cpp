#include "game/zombies/ZSpawner.h"

namespace us {

int ZSpawner::zombiesGoal = 0;
int ZSpawner::zSpawned = 0;
int ZSpawner::zombiesTotalOnScene = 0;
int ZSpawner::zombiesTotalInViewport = 0;
bool ZSpawner::spawningGranted = false;

void ZSpawner::ResetStatics() {
    zombiesGoal = 0;
    zSpawned = 0;
    zombiesTotalOnScene = 0;
    zombiesTotalInViewport = 0;
    spawningGranted = false;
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
    zombiesGoal += spawnLimit;
    if (spawnLimit == 0) spawnLimit = INT_MAX;
    spawningGranted = true;
    lastSpawned = -1;
}

}  // namespace us
