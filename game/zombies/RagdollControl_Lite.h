#pragma once
// The zombie's body while it lives and after: kinematic bodies that follow the animation,
// then at death a rag doll that settles, freezes, sinks out of sight and frees the zombie's
// place in the spawners' count.
#include <vector>

#include "engine/core/Core.h"

namespace us {

class Animator;
class NavMeshAgent;
class Rigidbody;

class RagdollControl_Lite : public Component {
public:
    Ref<Animator> animController;
    Ref<NavMeshAgent> nm;
    std::vector<Ref<Rigidbody>> rgs;
    bool shotInHead = false;  // set by the zombie's death: take over at the next physics step
    bool dead = false;
    bool cleared = false;  // sunk and no longer counted

    void Start() override;
    void FixedUpdate() override;
    void SwitchToRagdoll(bool state, bool kicked);

private:
    Routine DestroyGarbage();
};

}  // namespace us
