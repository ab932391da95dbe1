#pragma once
// Creates the player rig at one of its child markers, chosen at random, whenever it is
// enabled; and leaves the level for the main menu with a stored result.
#include <vector>

#include "engine/core/Core.h"

namespace us {

class PlayerSpawn : public Component {
public:
    static constexpr const char* kRigTemplate = "Mult_MainPlayerLocal_";
    static constexpr const char* kRigSkin = "S";

    Vec3 fwdVector{0, 0, 1};
    std::vector<Ref<GameObject>> spawnersList;

    void OnEnable() override;
    void ExitToMainMenu(int result);

private:
    Routine Exit();
};

}  // namespace us
