#pragma once
// On the zombie's hit-reaction state: a hit that fired during the reaction does not replay it.
#include "engine/animation/StateMachineBehaviour.h"

namespace us {

class resetState : public StateMachineBehaviour {
public:
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
};

}  // namespace us
