#pragma once
// On a zombie's striking limb: a blow lands on a player collider it enters while the
// zombie's "Attack" is on.
#include "engine/core/Core.h"

namespace us {

class Animator;

class ZAttackTrigger : public Component {
public:
    Ref<Animator> animObj;

    void Start() override;
    void OnTriggerEnter(Collider& c) override;
};

}  // namespace us
