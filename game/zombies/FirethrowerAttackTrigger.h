#pragma once
// On each zombie body part: the first flame particle that touches the part sets the zombie on
// fire. Only the flame's particles report their contacts, so any contact is a flame's.
#include "engine/core/Core.h"

namespace us {

class FirethrowerAttackTrigger : public Component {
public:
    bool runOnce = false;

    void Start() override;
    void OnParticleCollision(GameObject& other) override;
};

}  // namespace us
