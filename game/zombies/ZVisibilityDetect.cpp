#include "game/zombies/ZVisibilityDetect.h"

#include "game/zombies/ZSpawner.h"

namespace us {

void ZVisibilityDetect::Count(int step) {
    ZSpawner::zombiesTotalInViewport += step;
    Log::Info(std::string(step > 0 ? "Zombies visible: (++)" : "Zombies visible: (--)") +
              std::to_string(ZSpawner::zombiesTotalInViewport));
}

void ZVisibilityDetect::OnBecameVisible() {
    if (counted_) return;
    counted_ = true;
    Count(1);
}

void ZVisibilityDetect::OnBecameInvisible() {
    if (!counted_) return;
    counted_ = false;
    Count(-1);
}

// A zombie that is switched off or removed while on screen hears no invisibility call:
// without this the count would keep it for the rest of the level. No line is logged: the
// camera never saw it go, and a level unloading would log one per zombie.
void ZVisibilityDetect::OnDisable() {
    if (!counted_) return;
    counted_ = false;
    ZSpawner::zombiesTotalInViewport -= 1;
}

}  // namespace us
