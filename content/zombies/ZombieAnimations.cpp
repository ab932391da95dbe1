#include "content/zombies/ZombieAnimations.h"

#include <cmath>
#include <functional>
#include <string>

#include "content/rig/PlayerBody.h"
#include "engine/core/Math.h"
#include "game/zombies/resetState.h"

namespace us::content {
namespace {

using B = HumanBodyBones;
using ClipPtr = std::shared_ptr<AnimationClip>;
using F = AnimatorControllerParameterType;
using C = AnimatorConditionMode;

constexpr float kTau = 6.2831853f;
constexpr float kHipsHeight = 0.98f;

void Rot(AnimationClip& clip, B bone, const std::function<Vec3(float)>& euler, int keys = 12) {
    for (int i = 0; i <= keys; ++i) {
        float t = float(i) / float(keys);
        clip.AddRotationKey(BoneName(bone), t, math::Euler(euler(t)));
    }
}
void Still(AnimationClip& clip, B bone, Vec3 euler) {
    Rot(
        clip, bone, [euler](float) { return euler; }, 1);
}
void Hips(AnimationClip& clip, const std::function<float(float)>& height, int keys = 12) {
    for (int i = 0; i <= keys; ++i) {
        float t = float(i) / float(keys);
        clip.AddPositionKey(BoneName(B::Hips), t, {0, height(t), 0});
    }
}

struct Gait {
    float length;  // seconds per cycle
    float stride;  // thigh swing, degrees
    float knee;    // knee bend in the swing
    float limp;    // the right leg lags: less stride, a dragged foot
    float reach;   // arms held forward, degrees (90: level)
    float sway;    // arms bob with the step
    float lean;    // spine forward
    float bob;     // hips drop, metres
    float headTilt;
};

// The dead walk: arms reaching forward, the body leaning into the step, one leg dragging and
// the head lolling to one side.
ClipPtr GaitClip(const char* name, const Gait& g) {
    auto clip = std::make_shared<AnimationClip>(name, g.length, true);
    auto s = [](float t) { return std::sin(kTau * t); };
    auto c = [](float t) { return std::cos(kTau * t); };
    for (float side : {1.0f, -1.0f}) {
        float amount = side > 0 ? 1 : 1 - g.limp;
        B upper = side > 0 ? B::LeftUpperLeg : B::RightUpperLeg;
        B lower = side > 0 ? B::LeftLowerLeg : B::RightLowerLeg;
        B foot = side > 0 ? B::LeftFoot : B::RightFoot;
        B arm = side > 0 ? B::LeftUpperArm : B::RightUpperArm;
        B fore = side > 0 ? B::LeftLowerArm : B::RightLowerArm;
        auto thigh = [=](float t) { return -g.stride * amount * s(t) * side - 0.1f * g.knee; };
        auto knee = [=](float t) { return 8 + g.knee * amount * std::max(0.0f, c(t) * side); };
        Rot(*clip, upper, [=](float t) { return Vec3(thigh(t), 0, 0); });
        Rot(*clip, lower, [=](float t) { return Vec3(knee(t), 0, 0); });
        Rot(*clip, foot, [=](float t) { return Vec3(-0.6f * (thigh(t) + knee(t)) + 10 * (1 - amount), 0, 0); });
        float spread = side > 0 ? -8 : 8;
        Rot(*clip, arm,
            [=](float t) { return Vec3(-g.reach + g.sway * s(t + (side > 0 ? 0.0f : 0.5f)), 0, spread); });
        Rot(*clip, fore, [=](float t) { return Vec3(-12 - 6 * s(t * 2), 0, 0); });
    }
    Rot(*clip, B::Spine, [&](float t) { return Vec3(g.lean + 3 * std::fabs(c(t)), 0, 5 * s(t)); });
    Rot(*clip, B::Chest, [&](float t) { return Vec3(g.lean * 0.4f, 6 * s(t), 0); });
    Rot(*clip, B::Neck, [&](float t) { return Vec3(12, 0, g.headTilt + 4 * s(t)); });
    Rot(*clip, B::Hips, [&](float t) { return Vec3(0, 8 * s(t), -4 * s(t)); });
    Hips(*clip, [&](float t) { return kHipsHeight - 0.03f - g.bob * std::fabs(s(t)); });
    return clip;
}

ClipPtr Idle() {
    auto clip = std::make_shared<AnimationClip>("Idle", 3.2f, true);
    auto s = [](float t) { return std::sin(kTau * t); };
    Rot(*clip, B::Spine, [&](float t) { return Vec3(14 + 3 * s(t), 0, 4 * s(t)); });
    Rot(*clip, B::Neck, [&](float t) { return Vec3(20, 10 * s(t), 14); });
    Rot(*clip, B::LeftUpperArm, [&](float t) { return Vec3(-25 + 5 * s(t), 0, -10); });
    Rot(*clip, B::RightUpperArm, [&](float t) { return Vec3(-15 - 5 * s(t), 0, 12); });
    Still(*clip, B::LeftLowerArm, {-20, 0, 0});
    Still(*clip, B::RightLowerArm, {-10, 0, 0});
    Still(*clip, B::LeftUpperLeg, {-8, 0, -3});
    Still(*clip, B::RightUpperLeg, {-2, 0, 5});
    Still(*clip, B::LeftLowerLeg, {14, 0, 0});
    Still(*clip, B::RightLowerLeg, {6, 0, 0});
    Hips(*clip, [&](float t) { return kHipsHeight - 0.04f - 0.01f * s(t); });
    return clip;
}

// A two-handed swipe; `variant` changes which arm leads and how high.
ClipPtr Attack(int variant) {
    auto clip = std::make_shared<AnimationClip>("Attack" + std::to_string(variant), 1.0f, true);
    float lead = variant == 1 ? -1.0f : 1.0f;
    float high = variant == 2 ? 40.0f : 0.0f;
    B first = lead > 0 ? B::RightUpperArm : B::LeftUpperArm;
    B second = lead > 0 ? B::LeftUpperArm : B::RightUpperArm;
    auto swing = [&](B arm, float offset) {
        float spread = (arm == B::LeftUpperArm) ? -1.0f : 1.0f;
        clip->AddRotationKey(BoneName(arm), 0, math::Euler(-80, 0, spread * 10))
            .AddRotationKey(BoneName(arm), math::Clamp01(0.25f + offset), math::Euler(-150 - high, 0, spread * 30))
            .AddRotationKey(BoneName(arm), math::Clamp01(0.45f + offset), math::Euler(-40, 0, -spread * 15))
            .AddRotationKey(BoneName(arm), 1, math::Euler(-80, 0, spread * 10));
    };
    swing(first, 0);
    swing(second, 0.3f);
    Still(*clip, B::LeftLowerArm, {-30, 0, 0});
    Still(*clip, B::RightLowerArm, {-30, 0, 0});
    Rot(*clip, B::Spine, [&](float t) { return Vec3(10 + 15 * std::sin(kTau * t), 15 * lead * std::sin(kTau * t), 0); });
    Rot(*clip, B::Neck, [](float t) { return Vec3(15 + 10 * std::sin(kTau * t), 0, 0); });
    Still(*clip, B::LeftUpperLeg, {-20, 0, 0});
    Still(*clip, B::RightUpperLeg, {10, 0, 0});
    Still(*clip, B::LeftLowerLeg, {20, 0, 0});
    Still(*clip, B::RightLowerLeg, {10, 0, 0});
    Hips(*clip, [](float) { return kHipsHeight - 0.05f; }, 1);
    return clip;
}

// Thrown back by a blow from the front (side -1 and +1 twist it to either side).
ClipPtr Hit(const char* name, float side) {
    auto clip = std::make_shared<AnimationClip>(name, 0.7f, false);
    clip->AddRotationKey(BoneName(B::Spine), 0, math::Identity())
        .AddRotationKey(BoneName(B::Spine), 0.3f, math::Euler(-25, 20 * side, 10 * side))
        .AddRotationKey(BoneName(B::Spine), 1, math::Euler(10, 0, 0));
    clip->AddRotationKey(BoneName(B::Neck), 0, math::Identity())
        .AddRotationKey(BoneName(B::Neck), 0.3f, math::Euler(-30, 0, 0))
        .AddRotationKey(BoneName(B::Neck), 1, math::Euler(10, 0, 0));
    for (B arm : {B::LeftUpperArm, B::RightUpperArm}) {
        float spread = arm == B::LeftUpperArm ? -1.0f : 1.0f;
        clip->AddRotationKey(BoneName(arm), 0, math::Euler(-60, 0, spread * 10))
            .AddRotationKey(BoneName(arm), 0.3f, math::Euler(-20, 0, spread * 45))
            .AddRotationKey(BoneName(arm), 1, math::Euler(-60, 0, spread * 10));
    }
    Still(*clip, B::LeftUpperLeg, {10, 0, 0});
    Still(*clip, B::RightUpperLeg, {-15, 0, 0});
    Still(*clip, B::RightLowerLeg, {20, 0, 0});
    return clip;
}

ClipPtr Crawl() {
    auto clip = std::make_shared<AnimationClip>("Crawl", 1.6f, true);
    auto s = [](float t) { return std::sin(kTau * t); };
    Still(*clip, B::Hips, {80, 0, 0});
    Rot(*clip, B::LeftUpperArm, [&](float t) { return Vec3(-150 + 30 * s(t), 0, -10); });
    Rot(*clip, B::RightUpperArm, [&](float t) { return Vec3(-150 - 30 * s(t), 0, 10); });
    Still(*clip, B::Neck, {-50, 0, 0});
    Hips(*clip, [](float) { return 0.2f; }, 1);
    return clip;
}

// Flailing in flames; the fire itself comes later.
ClipPtr Burning(const char* name, bool loop) {
    auto clip = std::make_shared<AnimationClip>(name, 0.9f, loop);
    auto s = [](float t) { return std::sin(kTau * t); };
    Rot(*clip, B::LeftUpperArm, [&](float t) { return Vec3(-100 + 60 * s(t), 0, -40); });
    Rot(*clip, B::RightUpperArm, [&](float t) { return Vec3(-100 - 60 * s(t), 0, 40); });
    Rot(*clip, B::Spine, [&](float t) { return Vec3(10, 20 * s(t), 0); });
    return clip;
}

std::shared_ptr<AnimatorController> Build() {
    auto ctrl = std::make_shared<AnimatorController>("ZombieController");
    ctrl->AddParameter("IsAware", F::Bool, 1);
    ctrl->AddParameter("Speed", F::Float);
    ctrl->AddParameter("Sprint", F::Bool);
    ctrl->AddParameter("Attack", F::Bool);
    ctrl->AddParameter("AttackType", F::Float);
    ctrl->AddParameter("hitRandom", F::Float);
    ctrl->AddParameter("hitFlag", F::Trigger);
    ctrl->AddParameter("crowing", F::Bool);
    ctrl->AddParameter("onFire", F::Bool);
    ctrl->AddParameter("burnDeath", F::Bool);

    AnimatorControllerLayer& base = ctrl->AddLayer("Base");
    base.AddState("Idle", Idle());
    base.AddState("Walk", GaitClip("Walk", Gait{1.5f, 22, 35, 0.45f, 80, 6, 14, 0.03f, 12}));
    base.AddState("Sprint", GaitClip("Sprint", Gait{0.62f, 45, 85, 0.15f, 70, 25, 26, 0.06f, 6}));
    for (int i = 0; i < 3; ++i)
        base.AddState("Attack" + std::to_string(i), Attack(i));
    base.AddState("HitFrontal", Hit("HitFrontal", 0)).AddBehaviour<resetState>();
    base.AddState("HitLeft", Hit("HitLeft", -1)).AddBehaviour<resetState>();
    base.AddState("HitRight", Hit("HitRight", 1)).AddBehaviour<resetState>();
    base.AddState("Crawl", Crawl());
    base.AddState("BurningWalk", Burning("BurningWalk", true));
    base.AddState("BurningDeath", Burning("BurningDeath", false));
    base.defaultState = "Idle";

    for (int i = 0; i < 3; ++i)
        base.AddAnyStateTransition("Attack" + std::to_string(i))
            .When("Attack", C::If)
            .When("AttackType", C::Greater, float(i) - 0.5f)
            .When("AttackType", C::Less, float(i) + 0.5f)
            .When("crowing", C::IfNot)  // a zombie without its lower leg crawls on
            .FixedDuration(0.15f);
    // hitRandom -1 and 0 pick the frontal reaction's two sides; the third is for later causes.
    base.AddAnyStateTransition("HitLeft").When("hitFlag", C::If).When("hitRandom", C::Less, -0.5f).FixedDuration(0.05f);
    base.AddAnyStateTransition("HitFrontal").When("hitFlag", C::If).FixedDuration(0.05f);
    base.AddAnyStateTransition("Crawl").When("crowing", C::If).FixedDuration(0.3f);
    base.AddAnyStateTransition("BurningWalk").When("onFire", C::If).When("burnDeath", C::IfNot).FixedDuration(0.2f);
    base.AddAnyStateTransition("BurningDeath").When("burnDeath", C::If).FixedDuration(0.2f);

    AnimatorState& idle = base.states[0];
    AnimatorState& walk = base.states[1];
    AnimatorState& sprint = base.states[2];
    idle.AddTransition("Sprint").When("Speed", C::Greater, 0.1f).When("Sprint", C::If).FixedDuration(0.2f);
    idle.AddTransition("Walk").When("Speed", C::Greater, 0.1f).FixedDuration(0.3f);
    walk.AddTransition("Idle").When("Speed", C::Less, 0.1f).FixedDuration(0.3f);
    walk.AddTransition("Sprint").When("Sprint", C::If).FixedDuration(0.2f);
    sprint.AddTransition("Idle").When("Speed", C::Less, 0.1f).FixedDuration(0.3f);
    sprint.AddTransition("Walk").When("Sprint", C::IfNot).FixedDuration(0.3f);
    for (int i = 0; i < 3; ++i)
        base.states[size_t(3 + i)].AddTransition("Idle").When("Attack", C::IfNot).FixedDuration(0.2f);
    for (int i = 6; i < 9; ++i)
        base.states[size_t(i)].AddTransition("Idle").ExitTime(0.9f).FixedDuration(0.15f);
    base.states[9].AddTransition("Idle").When("crowing", C::IfNot).FixedDuration(0.3f);
    base.states[10].AddTransition("Idle").When("onFire", C::IfNot).FixedDuration(0.3f);
    return ctrl;
}

}  // namespace

std::shared_ptr<AnimatorController> ZombieController() {
    static const std::shared_ptr<AnimatorController> ctrl = Build();
    return ctrl;
}

}  // namespace us::content
