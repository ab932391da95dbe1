#pragma once
// Blocks a side-scrolling section until every spawner behind it has spawned its last zombie.
#include "engine/core/Core.h"

namespace us {

class ZSpawnerBarrier : public Component {
public:
    int spawnersTotalEmpty = 0;  // designer: the number of spawners reporting here

    void SpawnerEmptiedReport();
};

}  // namespace us
