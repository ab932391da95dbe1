#pragma once
// An animation controller as data: parameters and layers of state machines, built in code
// by content and shared by every animator that plays it. The first animator to use it
// resolves its names (parameters, destinations, bones); edits after that are not seen.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimatorControllerLayer.h"

namespace us {

enum class AnimatorControllerParameterType { Float, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
    int nameHash = 0;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string controllerName) : name(std::move(controllerName)) {}

    std::string name;

    // A bool's default is `defaultValue` != 0; a trigger starts unset.
    AnimatorController& AddParameter(std::string parameterName, AnimatorControllerParameterType type,
                                     float defaultValue = 0);
    AnimatorControllerLayer& AddLayer(std::string layerName);

    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    std::deque<AnimatorControllerLayer>& layers() { return layers_; }
    const std::deque<AnimatorControllerLayer>& layers() const { return layers_; }

    // Resolves names once, logging each fault (unknown parameter, state or duplicate name);
    // a transition that cannot be resolved is never taken. True when there was none.
    bool Resolve();
    bool resolved() const { return resolved_; }

    // After Resolve.
    int FindParameter(int hash) const;
    int stateCount() const { return stateCount_; }
    // Every bone any clip animates, by object name, and whether any clip moves it.
    const std::vector<std::string>& bones() const { return bones_; }
    bool BoneHasPosition(int bone) const { return bonePosition_[size_t(bone)]; }

private:
    const std::vector<int>* BindClip(const AnimationClip& clip);
    int BoneIndex(const std::string& bone);

    std::vector<AnimatorControllerParameter> parameters_;
    std::deque<AnimatorControllerLayer> layers_;
    bool resolved_ = false;
    bool valid_ = true;
    int stateCount_ = 0;
    std::vector<std::string> bones_;
    std::vector<bool> bonePosition_;
    std::unordered_map<const AnimationClip*, std::vector<int>> clipBones_;
};

}  // namespace us
