#pragma once
// Plays an animation controller on its object: parameters, layered state machines with
// cross-fades, a pose written to the bones below it, root motion (through the object's
// character mover when it has one, else its transform), IK passes with hand goals, state
// behaviours and clip events. The animation system advances it once per frame, in the
// animation phase; Play and CrossFade requests take effect at the next advance.
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/Avatar.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace us {

class Transform;

class Animator final : public Component {
public:
    // Play and cross-fade time meaning "from the start, unless the state is already playing
    // (or being faded to), in which case nothing changes".
    static constexpr float kDefaultTime = -std::numeric_limits<float>::infinity();

    static constexpr int StringToHash(std::string_view name) { return NameHash(name); }

    Animator();
    ~Animator() override;

    // Designer values.
    float speed = 1;
    bool applyRootMotion = true;
    std::shared_ptr<const Avatar> avatar;

    // Resolves the controller if needed and starts every layer in its default state with
    // default parameters. The bones are found below this object at the first advance.
    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }

    // Parameters, by name or by StringToHash of the name. An unknown parameter or one of
    // another type is a warning (once per parameter) and changes nothing. SetBool on a
    // trigger sets or clears it; GetBool of a trigger says whether it is set.
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    // Moves the parameter towards `value`, critically damped, over about `dampTime` seconds;
    // call it every frame with the frame time.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
        SetFloat(StringToHash(name), value, dampTime, deltaTime);
    }
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    // A trigger stays set until a transition that tests it is taken, or it is reset.
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    bool HasParameter(int id) const;

    // Layers. Weights are clamped to [0, 1].
    int layerCount() const { return int(layers_.size()); }
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view layerName) const;  // -1 if none
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // States, by name or hash (short name or "Layer.Name"). Layer -1: the first layer that
    // has the state. Play switches at once; CrossFade blends over a fraction of the current
    // state's length, CrossFadeInFixedTime over seconds. A cross-fade that starts during
    // another one continues from whichever of its two states weighed more. Both resume
    // stopped playback.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kDefaultTime) {
        Play(StringToHash(stateName), layer, normalizedTime);
    }
    void Play(int stateHash, int layer = -1, float normalizedTime = kDefaultTime);
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = kDefaultTime) {
        CrossFade(StringToHash(stateName), normalizedDuration, layer, normalizedTimeOffset);
    }
    void CrossFade(int stateHash, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = kDefaultTime);
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                              float fixedTimeOffset = kDefaultTime) {
        CrossFadeInFixedTime(StringToHash(stateName), seconds, layer, fixedTimeOffset);
    }
    void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1,
                              float fixedTimeOffset = kDefaultTime);

    // During a cross-fade the current state is the one being left; the next, the one
    // being entered.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateHash) const;

    // Stopped playback holds the pose: no time passes, no transition, no root motion, no IK.
    void StopPlayback() { playing_ = false; }
    void StartPlayback() { playing_ = true; }
    bool isPlaying() const { return playing_; }
    // Finds the bones again, takes their current local pose as the rest pose, and restarts
    // every layer and parameter.
    void Rebind();

    // Root motion of the last advance, world space (also when it was not applied).
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }
    Vec3 velocity() const { return velocity_; }

    // The body centre: the hips bone of the avatar, else this object's position.
    Vec3 bodyPosition();
    // Null when the avatar does not map it or the object is gone. Valid for this call only.
    Transform* GetBoneTransform(HumanBodyBones bone);

    // Hand goals in world space. Weights go back to 0 once a frame's goals are applied, so
    // set them in each OnAnimatorIK.
    void SetIKPosition(AvatarIKGoal goal, Vec3 position);
    void SetIKRotation(AvatarIKGoal goal, Quat rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vec3 GetIKPosition(AvatarIKGoal goal) const;
    Quat GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;

    // This animator's instance of a behaviour type, on any state; null if none.
    template <class T>
    T* GetBehaviour() const {
        for (auto& list : behaviours_)
            for (auto& b : list)
                if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

    void OnEnable() override;
    void OnDisable() override;

    // One frame of `deltaTime` scaled seconds; called by the animation system.
    void Advance(float deltaTime);

private:
    friend class AnimationSystem;

    struct Playing {
        int state = -1;
        float time = 0;  // normalised
        float prevTime = 0;
        uint32_t serial = 0;  // tells two plays of one state apart
    };
    struct Request {
        enum Kind { None, Jump, Fade } kind = None;
        int state = -1;
        float duration = 0;
        bool fixedDuration = false;
        float offset = kDefaultTime;
        bool fixedOffset = false;
    };
    struct LayerRun {
        float weight = 1;
        Playing current;
        Playing next;
        bool inTransition = false;
        float progress = 0;
        float transitionSeconds = 0;
        Request request;
    };
    struct Param {
        float value = 0;  // bools and triggers: 0 or 1
        float velocity = 0;
    };
    struct Goal {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
    };
    struct Call {
        enum Kind { Enter, Update, Exit, Event } kind;
        int state;  // global index; the event's state for events
        int layer;
        AnimatorStateInfo info;
        const AnimationEvent* event;
    };

    void Restart();
    void BindBones();
    void EnsureBones();
    Param* FindParam(int id, AnimatorControllerParameterType type, const char* use);
    const Param* FindParam(int id, AnimatorControllerParameterType type, const char* use) const;
    void Warn(int id, const std::string& text) const;
    void Enqueue(int stateHash, int layer, Request r, const char* use);

    const AnimatorState& StateOf(int layer, const Playing& p) const;
    float StateSpeed(const AnimatorState& s) const;
    float StateLength(const AnimatorState& s) const;
    bool StateLoops(const AnimatorState& s) const;
    const std::vector<float>& BlendWeights(const AnimatorState& s) const;
    AnimatorStateInfo Info(int layer, const Playing& p) const;

    void UpdateLayer(int layer, float dt);
    bool ApplyRequest(int layer);
    void StartTransition(int layer, int state, float duration, bool fixed, float offset);
    void Begin(int layer, const Playing& p);
    void Drop(int layer, const Playing& p);
    void AdvanceTime(int layer, Playing& p, float dt);
    const AnimatorStateTransition* FindTransition(int layer) const;
    bool Holds(const AnimatorStateTransition& t, const Playing& p, bool loops) const;
    void CollectEvents(int layer, const Playing& p);

    void EvaluatePose();
    void SampleMotion(const AnimatorState& s, float time, std::vector<BonePose>& out, bool additive);
    void WriteBones();
    // `dt` is animator time (frame time times speed).
    void RootMotion(float dt, float frameTime);
    void RunIK();
    void Dispatch();

    std::shared_ptr<AnimatorController> controller_;
    uint32_t generation_ = 0;  // changes when the controller or binding does
    bool playing_ = true;
    bool bonesBound_ = false;
    std::vector<Param> params_;
    std::vector<LayerRun> layers_;
    uint32_t nextSerial_ = 1;
    uint32_t settledSerial_ = 1;  // states begun from here on have not had an advance yet
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours_;  // per global state
    std::vector<Call> calls_;
    mutable std::vector<int> warned_;

    std::vector<Ref<Transform>> bones_;
    std::vector<BonePose> rest_;
    std::vector<BonePose> pose_, bufA_, bufB_;
    std::vector<Vec4> accRot_;
    std::vector<Vec3> accPos_;
    std::vector<float> wRot_, wPos_;
    mutable std::vector<float> weights_;
    std::array<Ref<Transform>, Avatar::kBoneCount> avatarBones_;

    Vec3 deltaPosition_{0, 0, 0};
    Quat deltaRotation_{1, 0, 0, 0};
    Vec3 velocity_{0, 0, 0};
    std::array<Goal, 2> goals_;

    int systemSlot_ = -1;
};

}  // namespace us
