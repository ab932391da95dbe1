#pragma once
// Game code placed on an animation state. Each animator gets its own instances; they are
// called in the animation phase of the frame: OnStateEnter in the frame the state starts
// playing (the start of a cross-fade into it), OnStateUpdate in each later frame it plays,
// OnStateExit in the frame it stops (the end of a cross-fade out of it).
#include "engine/animation/AnimatorStateInfo.h"

namespace us {

class Animator;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                              int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                               int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {
    }
};

}  // namespace us
