/*
 * Counts reporting spawners down and switches the barrier's object off at zero.
 */
#include "game/zombies/ZSpawnerBarrier.h"

namespace us {

void ZSpawnerBarrier::SpawnerEmptiedReport() {
    if (--spawnersTotalEmpty > 0) return;
    spawnersTotalEmpty = 0;
    Log::Warning("Disable barrier");
    gameObject()->SetActive(false);
}

}  // namespace us
