#pragma once
// On the player's body: hands each IK pass of the body's animator to the rig's controller.
#include "engine/core/Core.h"

namespace us {

class PlayerMovement;

class PlayerAnimIK : public Component {
public:
    Ref<PlayerMovement> playerMovement;

    void Start() override;
    void OnAnimatorIK(int layerIndex) override;
};

}  // namespace us
