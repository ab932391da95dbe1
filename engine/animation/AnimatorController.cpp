/*
 * Stores an animation controller's parameters and layers, then turns the names in them into
 * indices in a single pass. Parameters are hashed as they are added, while states, transitions,
 * clips and masks stay plain names until Resolve runs. Resolve walks the layers in order, and
 * binding their clips fills one bone table shared by the whole controller; the layer masks are
 * sized from that table at the end. A fault is logged and remembered but does not stop the pass,
 * so one run reports as many problems as it can.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/core/Log.h"

namespace us {

AnimatorController& AnimatorController::AddParameter(std::string parameterName,
                                                     AnimatorControllerParameterType type,
                                                     float defaultValue) {
    AnimatorControllerParameter p;
    // Hashed before the next line moves the string away.
    p.nameHash = NameHash(parameterName);
    p.name = std::move(parameterName);
    p.type = type;
    // The default is kept only in the field that fits the type: a Bool given 2 gets defaultBool
    // true and defaultFloat 0, and a Trigger drops the value.
    p.defaultFloat = type == AnimatorControllerParameterType::Float ? defaultValue : 0.0f;
    p.defaultBool = type == AnimatorControllerParameterType::Bool && defaultValue != 0;
    parameters_.push_back(std::move(p));
    return *this;
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string layerName) {
    // A deque keeps references to its elements valid when it grows at the end, so a caller may
    // hold this layer while adding more.
    layers_.emplace_back(std::move(layerName));
    return layers_.back();
}

// Linear search; if two parameters share a hash, the one added first is found.
int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].nameHash == hash) return int(i);
    return -1;
}

// Finds the bone or appends it. Indices already handed out stay valid because bones are never
// removed or reordered, and both vectors must grow together.
int AnimatorController::BoneIndex(const std::string& bone) {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i] == bone) return int(i);
    bones_.push_back(bone);
    bonePosition_.push_back(false);
    return int(bones_.size()) - 1;
}

// Binds each clip once, keyed by its address, so states sharing a clip share one list. Entry i is
// the bone of track i. The returned pointer survives later insertions, since an unordered_map does
// not move its elements when it rehashes.
const std::vector<int>* AnimatorController::BindClip(const AnimationClip& clip) {
    auto [it, added] = clipBones_.try_emplace(&clip);
    if (added)
        for (const BoneTrack& t : clip.tracks()) {
            int b = BoneIndex(t.bone);
            // One clip with position keys is enough to set the flag, and no later clip clears it.
            if (!t.positions.empty()) bonePosition_[size_t(b)] = true;
            it->second.push_back(b);
        }
    return &it->second;
}

bool AnimatorController::Resolve() {
    if (resolved_) return valid_;
    // Set before the work, so later calls return the first outcome, failure included, without
    // logging again.
    resolved_ = true;
    auto fault = [&](const std::string& what) {
        Log::Error("Animator controller '" + name + "': " + what);
        valid_ = false;
    };

    for (size_t i = 0; i < parameters_.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (parameters_[j].nameHash == parameters_[i].nameHash)
                fault("parameters '" + parameters_[j].name + "' and '" + parameters_[i].name +
                      "' share a hash");

    // An empty name gives -1 without a fault, which suits optional fields such as a state's speed
    // parameter; an unknown name gives -1 and a fault.
    auto param = [&](const std::string& p, const std::string& where) {
        if (p.empty()) return -1;
        int i = FindParameter(NameHash(p));
        if (i < 0) fault(where + " uses the unknown parameter '" + p + "'");
        return i;
    };

    auto resolveTransition = [&](AnimatorStateTransition& t, const AnimatorControllerLayer& layer,
                                 const std::string& from) {
        std::string where = "transition " + from + " -> '" + t.destination + "'";
        t.destinationIndex = -1;
        for (size_t s = 0; s < layer.states.size(); ++s)
            if (layer.states[s].name == t.destination) t.destinationIndex = int(s);
        if (t.destinationIndex < 0) fault(where + " leads to no state of layer '" + layer.name + "'");
        bool ok = t.destinationIndex >= 0;
        // Goes on after a failed condition so that each unknown parameter is reported.
        for (AnimatorCondition& c : t.conditions) {
            c.parameterIndex = param(c.parameter, where);
            ok = ok && c.parameterIndex >= 0;
        }
        // With neither, nothing would hold the transition back.
        if (t.conditions.empty() && !t.hasExitTime) {
            fault(where + " has neither a condition nor an exit time");
            ok = false;
        }
        // A broken transition is kept out of play rather than half-working.
        if (!ok) t.destinationIndex = -1;
    };

    // Runs on across layers: if the first layer has three states they get 0 to 2, and the second
    // layer starts at 3.
    int global = 0;
    for (AnimatorControllerLayer& layer : layers_) {
        for (size_t s = 0; s < layer.states.size(); ++s) {
            AnimatorState& st = layer.states[s];
            for (size_t o = 0; o < s; ++o)
                if (layer.states[o].name == st.name)
                    fault("layer '" + layer.name + "' has two states '" + st.name + "'");
            st.nameHash = NameHash(st.name);
            st.fullPathHash = NameHash(layer.name + "." + st.name);
            st.tagHash = NameHash(st.tag);
            st.globalIndex = global++;
            st.speedParameterIndex = param(st.speedParameter, "state '" + st.name + "'");
            st.motions.clear();
            // A clip takes precedence when a state has both a clip and a blend tree.
            if (st.clip) {
                st.motions.push_back({st.clip.get(), BindClip(*st.clip)});
            } else if (st.blendTree) {
                st.blendParameterX = param(st.blendTree->parameterX, "blend tree of '" + st.name + "'");
                if (st.blendTree->type == BlendTree::Type::Freeform2D)
                    st.blendParameterY = param(st.blendTree->parameterY, "blend tree of '" + st.name + "'");
                for (const BlendTree::Child& c : st.blendTree->children())
                    if (c.clip) st.motions.push_back({c.clip.get(), BindClip(*c.clip)});
                // Motions must match the children by position. If the second of three children had
                // no clip, motions[1] would be the third child.
                if (st.motions.size() != st.blendTree->children().size())
                    fault("blend tree of '" + st.name + "' has a child without a clip");
            }
        }
        layer.defaultStateIndex = layer.states.empty() ? -1 : 0;
        if (!layer.defaultState.empty()) {
            // Cleared so that a name that is not found can be told from a match on state 0; after
            // the fault the first state is used again.
            layer.defaultStateIndex = -1;
            for (size_t s = 0; s < layer.states.size(); ++s)
                if (layer.states[s].name == layer.defaultState) layer.defaultStateIndex = int(s);
            if (layer.defaultStateIndex < 0) {
                fault("layer '" + layer.name + "' has no default state '" + layer.defaultState + "'");
                layer.defaultStateIndex = layer.states.empty() ? -1 : 0;
            }
        }
        for (AnimatorState& st : layer.states)
            for (AnimatorStateTransition& t : st.transitions)
                resolveTransition(t, layer, "'" + st.name + "'");
        for (AnimatorStateTransition& t : layer.anyStateTransitions)
            resolveTransition(t, layer, "any state");
    }
    stateCount_ = global;

    // Masks last: every bone is known by now.
    for (AnimatorControllerLayer& layer : layers_) {
        // An empty mask starts with every bone allowed, any other with none. With bones A, B, C
        // and mask B the result is false, true, false; a mask name that no clip animates matches
        // nothing and is not reported.
        layer.boneMask.assign(bones_.size(), layer.mask.empty());
        for (const std::string& b : layer.mask)
            for (size_t i = 0; i < bones_.size(); ++i)
                if (bones_[i] == b) layer.boneMask[i] = true;
    }
    return valid_;
}

}  // namespace us
