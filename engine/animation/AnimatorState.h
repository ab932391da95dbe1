#pragma once
// A state of an animation layer: its motion (one clip or a blend tree), its speed, the
// transitions leaving it and the behaviours placed on it. Plain data, built by content.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/BlendTree.h"
#include "engine/animation/StateMachineBehaviour.h"

namespace us {

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;

    int parameterIndex = -1;  // filled by AnimatorController::Resolve
};

// Taken when every condition holds (and, with an exit time, once the source state has
// played that far). Triggers among its conditions are consumed when it is taken.
struct AnimatorStateTransition {
    std::string destination;  // state name in the same layer
    std::vector<AnimatorCondition> conditions;
    float duration = 0.25f;  // seconds, or a fraction of the source state's length
    bool hasFixedDuration = true;
    bool hasExitTime = false;
    // Normalised time of the source. Below 1 on a looping state: checked as each loop
    // passes it; otherwise from that time on.
    float exitTime = 1.0f;
    float offset = 0;  // normalised start time of the destination
    // Transitions from any state only: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;

    AnimatorStateTransition& When(std::string parameterName, AnimatorConditionMode mode,
                                  float threshold = 0) {
        conditions.push_back(AnimatorCondition{mode, std::move(parameterName), threshold});
        return *this;
    }
    AnimatorStateTransition& FixedDuration(float seconds) {
        duration = seconds;
        hasFixedDuration = true;
        return *this;
    }
    AnimatorStateTransition& NormalizedDuration(float fraction) {
        duration = fraction;
        hasFixedDuration = false;
        return *this;
    }
    AnimatorStateTransition& ExitTime(float normalizedTime) {
        hasExitTime = true;
        exitTime = normalizedTime;
        return *this;
    }
    AnimatorStateTransition& Offset(float normalizedTime) {
        offset = normalizedTime;
        return *this;
    }
    AnimatorStateTransition& ToSelf(bool allowed = true) {
        canTransitionToSelf = allowed;
        return *this;
    }

    int destinationIndex = -1;  // filled by AnimatorController::Resolve
};

class AnimatorState {
public:
    using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

    explicit AnimatorState(std::string stateName) : name(std::move(stateName)) {}

    std::string name;
    std::string tag;
    // One of the two, or neither (an empty state, one second long, that moves nothing).
    std::shared_ptr<const AnimationClip> clip;
    std::shared_ptr<const BlendTree> blendTree;
    float speed = 1;
    std::string speedParameter;  // float parameter multiplying `speed`; empty: none

    // Tried in the order added.
    AnimatorStateTransition& AddTransition(std::string destinationState) {
        transitions.push_back(AnimatorStateTransition{});
        transitions.back().destination = std::move(destinationState);
        return transitions.back();
    }
    template <class T, class... Args>
    void AddBehaviour(Args... args) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
        behaviours.push_back([=] { return std::unique_ptr<StateMachineBehaviour>(new T(args...)); });
    }

    std::deque<AnimatorStateTransition> transitions;
    std::vector<BehaviourFactory> behaviours;

    // Filled by AnimatorController::Resolve.
    struct Motion {
        const AnimationClip* clip;
        const std::vector<int>* bones;  // controller bone of each track
    };
    int nameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    int speedParameterIndex = -1;
    int blendParameterX = -1;
    int blendParameterY = -1;
    int globalIndex = -1;         // among all states of the controller
    std::vector<Motion> motions;  // the clip, or the blend tree's children in order
};

}  // namespace us
