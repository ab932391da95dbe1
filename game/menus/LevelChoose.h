#pragma once
// The levels panel: one panel of zone buttons per map, of which one shows at a time; it
// reopens the map the player looked at last.
#include <vector>

#include "engine/core/Core.h"

namespace us {

class LevelChoose : public Component {
public:
    static constexpr int kMaxStoredMap = 10;

    std::vector<Ref<GameObject>> maps;  // map panels, in map order
    int current = -1;                   // the panel shown, -1 before the first

    void Start() override;
    void SelectMap(int num);
};

}  // namespace us
