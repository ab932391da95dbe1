#pragma once
// A layer of a controller: its own state machine, played over the layers below it with a
// weight. An override layer replaces the pose of the bones its clips animate (within its
// mask); an additive one adds each clip's change from its first key.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorState.h"

namespace us {

enum class AnimatorLayerBlendingMode { Override, Additive };

class AnimatorControllerLayer {
public:
    explicit AnimatorControllerLayer(std::string layerName) : name(std::move(layerName)) {}

    std::string name;
    float defaultWeight = 1;
    AnimatorLayerBlendingMode blendingMode = AnimatorLayerBlendingMode::Override;
    // Components of the animated object get OnAnimatorIK(layer) for this layer.
    bool ikPass = false;
    // Bone names the layer may touch; empty: every bone.
    std::vector<std::string> mask;
    // The state entered first; empty: the first one added.
    std::string defaultState;

    AnimatorState& AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip = nullptr) {
        states.emplace_back(std::move(stateName));
        states.back().clip = std::move(clip);
        return states.back();
    }
    AnimatorState& AddState(std::string stateName, std::shared_ptr<const BlendTree> tree) {
        states.emplace_back(std::move(stateName));
        states.back().blendTree = std::move(tree);
        return states.back();
    }
    // Tried before the current state's own transitions, in the order added.
    AnimatorStateTransition& AddAnyStateTransition(std::string destinationState) {
        anyStateTransitions.push_back(AnimatorStateTransition{});
        anyStateTransitions.back().destination = std::move(destinationState);
        return anyStateTransitions.back();
    }

    std::deque<AnimatorState> states;
    std::deque<AnimatorStateTransition> anyStateTransitions;

    // Filled by AnimatorController::Resolve.
    int defaultStateIndex = -1;
    std::vector<bool> boneMask;  // per controller bone

    // Index of the state whose short name or full path has this hash; -1 if none.
    int FindState(int hash) const {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].nameHash == hash || states[i].fullPathHash == hash) return int(i);
        return -1;
    }
};

}  // namespace us
