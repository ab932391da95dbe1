#pragma once
// On the zombie's burning-death states: the end of the animation is the end of the zombie,
// since the burning routine waits for the controller to stop.
#include "engine/animation/StateMachineBehaviour.h"

namespace us {

class animatorFireEnd : public StateMachineBehaviour {
public:
    static constexpr float kEnd = 0.98f;
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
};

}  // namespace us
