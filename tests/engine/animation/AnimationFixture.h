#pragma once
// Small rigs and controllers for the animation tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"

namespace us::test {

inline std::shared_ptr<AnimationClip> Clip(std::string name, float length = 1.0f, bool loop = true) {
    return std::make_shared<AnimationClip>(std::move(name), length, loop);
}

// A clip that holds `bone` at `degrees` about x.
inline std::shared_ptr<AnimationClip> Hold(std::string name, const std::string& bone, float degrees,
                                           bool loop = true) {
    auto c = Clip(std::move(name), 1.0f, loop);
    c->AddRotationKey(bone, 0, math::Euler(degrees, 0, 0));
    return c;
}

// Rotation of a transform about x, degrees in (-180, 180].
inline float PitchOf(const Transform& t) {
    float x = math::EulerAngles(t.localRotation()).x;
    return x > 180 ? x - 360 : x;
}

// An object "Body" carrying an animator, with a chain Hips > Spine and an arm
// Shoulder_L > Elbow_L > Hand_L (0.3 m bones along -x) under the spine.
struct Rig {
    GameObject* body = nullptr;
    Animator* animator = nullptr;
    Transform* Bone(std::string_view name) const { return body->transform()->FindDeep(name); }
};

inline std::shared_ptr<Avatar> RigAvatar() {
    auto a = std::make_shared<Avatar>();
    a->Map(HumanBodyBones::Hips, "Hips")
        .Map(HumanBodyBones::Spine, "Spine")
        .Map(HumanBodyBones::LeftUpperArm, "Shoulder_L")
        .Map(HumanBodyBones::LeftLowerArm, "Elbow_L")
        .Map(HumanBodyBones::LeftHand, "Hand_L");
    return a;
}

inline Rig MakeRig(std::shared_ptr<AnimatorController> controller, bool rootMotion = true) {
    BuildScope scope;
    Rig r;
    r.body = GameObject::Create("Body");
    auto child = [](const char* name, Transform* parent, Vec3 at) {
        GameObject* g = GameObject::Create(name, parent);
        g->transform()->SetLocalPosition(at);
        return g->transform();
    };
    Transform* hips = child("Hips", r.body->transform(), {0, 1.0f, 0});
    Transform* spine = child("Spine", hips, {0, 0.3f, 0});
    Transform* shoulder = child("Shoulder_L", spine, {-0.2f, 0.2f, 0});
    Transform* elbow = child("Elbow_L", shoulder, {-0.3f, 0, 0});
    child("Hand_L", elbow, {-0.3f, 0, 0});
    r.animator = r.body->AddComponent<Animator>();
    r.animator->applyRootMotion = rootMotion;
    r.animator->avatar = RigAvatar();
    r.animator->SetController(std::move(controller));
    return r;
}

// Counts the named messages that clip events send.
class EventCounter : public Component {
public:
    int steps = 0;
    std::vector<float> values;
    static void Messages(MessageTable& m) {
        m.On("Step", &EventCounter::Step);
        m.On("Value", &EventCounter::Value);
    }
    void Step() { ++steps; }
    void Value(float v) { values.push_back(v); }
};

}  // namespace us::test
