/*
 * Builds the player's animator controller from clips keyed in code. Small helpers sample angle and
 * height functions into keys under the bones' names, the clip builders shape the motions, and
 * Build places the clips in four layers and joins them with transitions driven by named
 * parameters. The base layer's states are addressed by position while their exits are wired, so
 * the order in which they are added is part of the logic. PlayerController runs Build on its first
 * call and hands out the same controller afterwards.
 */
#include "content/rig/PlayerAnimations.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace us::content {
namespace {

using B = HumanBodyBones;
using ClipPtr = std::shared_ptr<AnimationClip>;
using F = AnimatorControllerParameterType;
using C = AnimatorConditionMode;

constexpr float kTau = 6.2831853f;
// Height of the hips in a stand, metres. The standing and walking clips key small offsets below
// it; Death's later keys are plain heights of their own and don't follow a change here.
constexpr float kHipsHeight = 0.98f;

std::string N(B b) {
    return BoneName(b);
}

// Keys a bone's rotation from Euler angles (degrees) as a function of normalised time.
void Rot(AnimationClip& clip, B bone, const std::function<Vec3(float)>& euler, int keys = 12) {
    // Runs to keys inclusive, so both ends of the clip get a key: 12 gives 13 keys, 1/12 apart. A
    // constant pose passes 1 and gets two equal keys. Zero would divide 0 by 0 and key at NaN.
    for (int i = 0; i <= keys; ++i) {
        float t = float(i) / float(keys);
        clip.AddRotationKey(N(bone), t, math::Euler(euler(t)));
    }
}
void Hips(AnimationClip& clip, const std::function<float(float)>& height, int keys = 12) {
    for (int i = 0; i <= keys; ++i) {
        float t = float(i) / float(keys);
        clip.AddPositionKey(N(B::Hips), t, {0, height(t), 0});
    }
}

struct Gait {
    float length;     // seconds per cycle
    float stride;     // thigh swing, degrees
    float knee;       // knee bend in the swing, degrees
    float arms;       // arm swing, degrees
    float bob;        // hips drop at full stride, metres
    float lean;       // forward lean of the spine, degrees
    float direction;  // +1 forwards, -1 backwards
    float hipsYaw;    // the legs walk this way, the chest keeps facing forward
    Vec3 velocity;    // root motion
};

// A walking cycle: thighs swing against each other, the swinging knee bends, feet stay
// level, the arms swing against the legs and the hips dip at full stride.
ClipPtr GaitClip(const std::string& name, const Gait& g) {
    auto clip = std::make_shared<AnimationClip>(name, g.length, true);
    clip->rootVelocity = g.velocity;
    auto s = [&](float t) { return std::sin(kTau * t * g.direction); };
    auto c = [&](float t) { return std::cos(kTau * t * g.direction); };
    // Negative x swings a thigh forwards, and the side factor puts the legs half a cycle apart.
    // For the walk (stride 24, knee 40) at t = 0.25 the left thigh is at -24 - 6 = -30 and the
    // right at 24 - 6 = 18.
    auto thigh = [&](float t, float side) { return -g.stride * s(t) * side - 0.15f * g.knee; };
    // The max keeps a standing leg at a slight 6 degree bend. In the forward walk the left knee
    // reaches 6 + 40 = 46 at t = 0, while its thigh is moving forwards fastest, and the right does
    // so at t = 0.5.
    auto knee = [&](float t, float side) { return 6 + g.knee * std::max(0.0f, c(t) * side * g.direction); };
    for (float side : {1.0f, -1.0f}) {
        B upper = side > 0 ? B::LeftUpperLeg : B::RightUpperLeg;
        B lower = side > 0 ? B::LeftLowerLeg : B::RightLowerLeg;
        B foot = side > 0 ? B::LeftFoot : B::RightFoot;
        B arm = side > 0 ? B::LeftUpperArm : B::RightUpperArm;
        B fore = side > 0 ? B::LeftLowerArm : B::RightLowerArm;
        Rot(*clip, upper, [&, side](float t) { return Vec3(thigh(t, side), 0, 0); });
        Rot(*clip, lower, [&, side](float t) { return Vec3(knee(t, side), 0, 0); });
        // The foot takes back seven tenths of what thigh and knee add up to. Left foot of the
        // forward walk at t = 0: thigh -6, knee 46, so the foot turns -28 and the sole is left 12
        // degrees off level.
        Rot(*clip, foot, [&, side](float t) { return Vec3(-0.7f * (thigh(t, side) + knee(t, side)), 0, 0); });
        Rot(*clip, arm, [&, side](float t) { return Vec3(g.arms * s(t) * side, 0, -6 * side); });
        Rot(
            *clip, fore, [&](float) { return Vec3(-15 - g.arms * 0.6f, 0, 0); }, 1);
    }
    // The hips carry the heading and the spine turns it back, so a strafe at 40 degrees moves the
    // legs sideways under a chest that faces ahead.
    Rot(*clip, B::Hips, [&](float t) { return Vec3(0, g.hipsYaw + 6 * s(t), 0); });
    Rot(*clip, B::Spine,
        [&](float t) { return Vec3(g.lean + g.bob * 40 * std::fabs(c(t)), -g.hipsYaw - 4 * s(t), 0); });
    // The absolute sine dips twice a cycle, when the thighs are furthest apart. The walk goes from
    // 0.98 down to 0.955 at t = 0.25 and 0.75, both of which fall on a key.
    Hips(*clip, [&](float t) { return kHipsHeight - g.bob * std::fabs(s(t)); });
    return clip;
}

// A slow breath over three seconds: the spine sways between 0.5 and 3.5 degrees and the hips by
// half a centimetre either way. Thigh -4, knee 8 and foot -4 add up to 0, which keeps the soles
// flat.
ClipPtr Idle() {
    auto clip = std::make_shared<AnimationClip>("Idle", 3.0f, true);
    Rot(*clip, B::Spine, [](float t) { return Vec3(2 + 1.5f * std::sin(kTau * t), 0, 0); });
    for (B b : {B::LeftUpperLeg, B::RightUpperLeg})
        Rot(
            *clip, b, [](float) { return Vec3(-4, 0, 0); }, 1);
    for (B b : {B::LeftLowerLeg, B::RightLowerLeg})
        Rot(
            *clip, b, [](float) { return Vec3(8, 0, 0); }, 1);
    for (B b : {B::LeftFoot, B::RightFoot})
        Rot(
            *clip, b, [](float) { return Vec3(-4, 0, 0); }, 1);
    Rot(
        *clip, B::LeftUpperArm, [](float) { return Vec3(0, 0, -8); }, 1);
    Rot(
        *clip, B::RightUpperArm, [](float) { return Vec3(0, 0, 8); }, 1);
    Hips(*clip, [](float t) { return kHipsHeight - 0.02f - 0.005f * std::sin(kTau * t); });
    return clip;
}

// The first step out of a stand, or the last one into it, towards one of four headings:
// the leading thigh swings out (or comes back), the trailing knee bends, the chest leans into
// the start and back out of the stop, and the hips turn to the side for a sideways start.
struct Step {
    const char* name;
    float yaw;       // hips turn, degrees
    float forward;   // +1 forwards, -1 backwards, 0 sideways
    Vec3 velocity;   // root motion of the walk this step leads into or out of
};
// The names are the endings AddStepTransitions asks for, and the velocities equal those of the
// blend tree's walk clips, so a step and its walk share a heading. Sideways and back come to 1.4 *
// 0.85 = 1.19 m/s.
constexpr Step kSteps[4] = {
    {"F", 0, 1, {0, 0, kWalkSpeed}},
    {"R", 40, 0, {kWalkSpeed * 0.85f, 0, 0}},
    {"L", -40, 0, {-kWalkSpeed * 0.85f, 0, 0}},
    {"B", 0, -1, {0, 0, -kWalkSpeed * 0.85f}},
};

// Both clips come from one set of keys written as a start; a stop mirrors their times and has its
// own lean. The forward start travels at 1.4 * 0.55 = 0.77 m/s, the forward stop at 0.42.
ClipPtr StepClip(const Step& st, bool start) {
    auto clip = std::make_shared<AnimationClip>(std::string(start ? "WalkStart_" : "WalkStop_") + st.name,
                                                start ? 0.45f : 0.5f, false);
    // A start gathers pace, a stop sheds it: each carries the body a part of the walk's speed.
    clip->rootVelocity = st.velocity * (start ? 0.55f : 0.3f);
    float swing = st.forward == 0 ? 18 : 24 * st.forward;
    // Keys at rest, mid-step and the end; a stop runs them the other way.
    auto at = [&](float t) { return start ? t : 1 - t; };
    // For a stop the key given at 0.6 lands at 0.4, and keys arrive from last to first, so this
    // relies on the clip taking them in any order.
    auto key = [&](B bone, float t, Vec3 euler) { clip->AddRotationKey(N(bone), at(t), math::Euler(euler)); };
    // The keys at 0 repeat Idle's pose (thigh -4, knee 8, spine 2, hips 0.96), so a start leaves
    // the stand, and a stop reaches it, with little to blend.
    key(B::RightUpperLeg, 0, {-4, 0, 0});
    key(B::RightUpperLeg, 0.6f, {-swing, 0, 0});
    key(B::RightUpperLeg, 1, {-swing * 0.8f, 0, 0});
    key(B::RightLowerLeg, 0, {8, 0, 0});
    key(B::RightLowerLeg, 0.4f, {35, 0, 0});
    key(B::RightLowerLeg, 1, {6, 0, 0});
    key(B::LeftUpperLeg, 0, {-4, 0, 0});
    key(B::LeftUpperLeg, 1, {swing * 0.5f, 0, 0});
    key(B::LeftLowerLeg, 0, {8, 0, 0});
    key(B::LeftLowerLeg, 1, {22, 0, 0});
    // Only the forward step leans: a start takes the spine to 2 + 7 = 9 degrees midway, a stop to
    // 2 - 5 = -3. For the other headings the max gives 0 and the spine keeps 2.
    float lean = start ? 7 * std::max(st.forward, 0.0f) : -5 * std::max(st.forward, 0.0f);
    key(B::Spine, 0, {2, 0, 0});
    // The spine undoes the hips' turn as it happens, half of it midway and all of it at the end,
    // so the chest keeps facing ahead.
    key(B::Spine, 0.5f, {2 + lean, -st.yaw * 0.5f, 0});
    key(B::Spine, 1, {3, -st.yaw, 0});
    key(B::Hips, 0, {0, 0, 0});
    key(B::Hips, 1, {0, st.yaw, 0});
    for (auto [arm, side] : {std::pair{B::LeftUpperArm, 1.0f}, std::pair{B::RightUpperArm, -1.0f}}) {
        key(arm, 0, {0, 0, -8 * side});
        key(arm, 1, {12 * side * (st.forward == 0 ? 0.5f : st.forward), 0, -6 * side});
    }
    clip->AddPositionKey(N(B::Hips), at(0), {0, kHipsHeight - 0.02f, 0});
    clip->AddPositionKey(N(B::Hips), at(0.6f), {0, kHipsHeight - 0.035f, 0});
    clip->AddPositionKey(N(B::Hips), at(1), {0, kHipsHeight - 0.01f, 0});
    return clip;
}

// The heading ranges of the four steps on "WalkStartAngle" or "WalkStopAngle": ahead within
// 45 degrees, right and left up to 135, behind beyond (two transitions: either side of 180).
void AddStepTransitions(AnimatorState& from, const char* prefix, const char* angle, bool standing, float fade) {
    // The standing flag is the value IsStopRU must have: false for the starts, true for the stops.
    auto to = [&](const char* dir) -> AnimatorStateTransition& {
        return from.AddTransition(std::string(prefix) + dir)
            .When("IsStopRU", standing ? C::If : C::IfNot)
            .FixedDuration(fade);
    };
    // Greater and Less leave out the limit itself, so the side ranges overlap their neighbours by
    // 0.001. A heading of exactly 45 fails here and still matches R; exactly 135 fails B and
    // matches R.
    to("F").When(angle, C::Greater, -45).When(angle, C::Less, 45);
    to("R").When(angle, C::Greater, 44.999f).When(angle, C::Less, 135.001f);
    to("L").When(angle, C::Greater, -135.001f).When(angle, C::Less, -44.999f);
    to("B").When(angle, C::Greater, 135);
    to("B").When(angle, C::Less, -135);
}

ClipPtr Falling() {
    auto clip = std::make_shared<AnimationClip>("Rifle_FallingLoop", 0.8f, true);
    auto w = [](float t) { return std::sin(kTau * t); };
    Rot(*clip, B::LeftUpperLeg, [&](float t) { return Vec3(-35 - 10 * w(t), 0, -4); });
    Rot(*clip, B::RightUpperLeg, [&](float t) { return Vec3(-10 + 10 * w(t), 0, 4); });
    Rot(*clip, B::LeftLowerLeg, [&](float t) { return Vec3(55 + 10 * w(t), 0, 0); });
    Rot(*clip, B::RightLowerLeg, [&](float t) { return Vec3(35 - 10 * w(t), 0, 0); });
    Rot(*clip, B::LeftUpperArm, [&](float t) { return Vec3(-30, 0, -55 - 10 * w(t)); });
    Rot(*clip, B::RightUpperArm, [&](float t) { return Vec3(-30, 0, 55 + 10 * w(t)); });
    Rot(
        *clip, B::Spine, [](float) { return Vec3(-8, 0, 0); }, 1);
    Hips(
        *clip, [](float) { return kHipsHeight; }, 1);
    return clip;
}

// Times are fractions of the 1.1 seconds: the wind-up peaks at 0.4 (0.44 s) and the arm has come
// over by 0.6 (0.66 s). Build leaves this state when IsGrenade clears, not when the clip ends.
ClipPtr Throw() {
    auto clip = std::make_shared<AnimationClip>("Throw", 1.1f, false);
    // Wind up over the shoulder, release forwards at about half the clip, follow through.
    clip->AddRotationKey(N(B::RightUpperArm), 0, math::Euler(0, 0, 10))
        .AddRotationKey(N(B::RightUpperArm), 0.4f, math::Euler(-200, 0, 20))
        .AddRotationKey(N(B::RightUpperArm), 0.6f, math::Euler(-110, 0, 10))
        .AddRotationKey(N(B::RightUpperArm), 1, math::Euler(-20, 0, 10));
    clip->AddRotationKey(N(B::RightLowerArm), 0, math::Euler(-20, 0, 0))
        .AddRotationKey(N(B::RightLowerArm), 0.4f, math::Euler(-100, 0, 0))
        .AddRotationKey(N(B::RightLowerArm), 0.6f, math::Euler(-10, 0, 0))
        .AddRotationKey(N(B::RightLowerArm), 1, math::Euler(-20, 0, 0));
    clip->AddRotationKey(N(B::LeftUpperArm), 0, math::Euler(0, 0, -10))
        .AddRotationKey(N(B::LeftUpperArm), 0.4f, math::Euler(-80, 0, -10))
        .AddRotationKey(N(B::LeftUpperArm), 1, math::Euler(-10, 0, -10));
    clip->AddRotationKey(N(B::Spine), 0, math::Euler(0, 0, 0))
        .AddRotationKey(N(B::Spine), 0.4f, math::Euler(-10, 30, 0))
        .AddRotationKey(N(B::Spine), 0.6f, math::Euler(15, -20, 0))
        .AddRotationKey(N(B::Spine), 1, math::Euler(0, 0, 0));
    clip->AddRotationKey(N(B::LeftUpperLeg), 0, math::Euler(-25, 0, 0));
    clip->AddRotationKey(N(B::RightUpperLeg), 0, math::Euler(10, 0, 0));
    clip->AddRotationKey(N(B::LeftLowerLeg), 0, math::Euler(15, 0, 0));
    clip->AddRotationKey(N(B::RightLowerLeg), 0, math::Euler(10, 0, 0));
    clip->AddPositionKey(N(B::Hips), 0, {0, kHipsHeight - 0.04f, 0});
    return clip;
}

ClipPtr Kick() {
    auto clip = std::make_shared<AnimationClip>("Kick", 0.8f, false);
    // Chamber the knee, snap the shin out, set the foot down.
    clip->AddRotationKey(N(B::RightUpperLeg), 0, math::Euler(0, 0, 0))
        .AddRotationKey(N(B::RightUpperLeg), 0.25f, math::Euler(-75, 0, 0))
        .AddRotationKey(N(B::RightUpperLeg), 0.45f, math::Euler(-85, 0, 0))
        .AddRotationKey(N(B::RightUpperLeg), 1, math::Euler(0, 0, 0));
    // The shin folds to 95 degrees while the thigh rises, then opens to 5 within 0.2 of the clip,
    // or 0.16 s.
    clip->AddRotationKey(N(B::RightLowerLeg), 0, math::Euler(5, 0, 0))
        .AddRotationKey(N(B::RightLowerLeg), 0.25f, math::Euler(95, 0, 0))
        .AddRotationKey(N(B::RightLowerLeg), 0.45f, math::Euler(5, 0, 0))
        .AddRotationKey(N(B::RightLowerLeg), 0.7f, math::Euler(60, 0, 0))
        .AddRotationKey(N(B::RightLowerLeg), 1, math::Euler(5, 0, 0));
    clip->AddRotationKey(N(B::RightFoot), 0.45f, math::Euler(-30, 0, 0));
    clip->AddRotationKey(N(B::LeftLowerLeg), 0, math::Euler(15, 0, 0));
    clip->AddRotationKey(N(B::LeftUpperLeg), 0, math::Euler(-8, 0, 0));
    clip->AddRotationKey(N(B::Spine), 0, math::Euler(0, 0, 0))
        .AddRotationKey(N(B::Spine), 0.45f, math::Euler(-18, 0, 0))
        .AddRotationKey(N(B::Spine), 1, math::Euler(0, 0, 0));
    clip->AddPositionKey(N(B::Hips), 0, {0, kHipsHeight - 0.04f, 0});
    // The trigger on the thigh goes live as the knee comes up, and off a second later.
    for (const char* f : {"ActiveKick", "DeActiveKick"})
        clip->AddEvent(0.15f, f, {}, SendMessageOptions::DontRequireReceiver, true);
    return clip;
}

// A blow from ahead, the left, the right or low; the body jolts and recovers.
ClipPtr Hit(int variant) {
    auto clip = std::make_shared<AnimationClip>("Hit_" + std::to_string(variant), 0.5f, false);
    // Indexed by variant, which has to be 0 to 3; Build passes those and tests HitVariant against
    // the same numbers. Negative x tips the body back, positive x doubles it over.
    static const Vec3 kJolt[4] = {{-22, 0, 0}, {-8, -20, 14}, {-8, 20, -14}, {28, 0, 0}};
    Vec3 j = kJolt[variant];
    clip->AddRotationKey(N(B::Spine), 0, math::Euler(0, 0, 0))
        .AddRotationKey(N(B::Spine), 0.25f, math::Euler(j))
        .AddRotationKey(N(B::Spine), 1, math::Euler(0, 0, 0));
    clip->AddRotationKey(N(B::Head), 0, math::Euler(0, 0, 0))
        .AddRotationKey(N(B::Head), 0.25f, math::Euler(j * 0.8f))
        .AddRotationKey(N(B::Head), 1, math::Euler(0, 0, 0));
    clip->AddRotationKey(N(B::LeftUpperLeg), 0, math::Euler(-10, 0, 0));
    clip->AddRotationKey(N(B::RightUpperLeg), 0, math::Euler(5, 0, 0));
    clip->AddRotationKey(N(B::LeftLowerLeg), 0, math::Euler(20, 0, 0));
    clip->AddRotationKey(N(B::RightLowerLeg), 0, math::Euler(10, 0, 0));
    clip->AddPositionKey(N(B::Hips), 0, {0, kHipsHeight - 0.05f, 0});
    return clip;
}

// The hips carry the rest of the body down, from 0.98 to 0.15 metres high and 88 degrees over. The
// clip doesn't loop and Build gives Death no exit of its own, so the body is left lying in the
// last pose.
ClipPtr Death() {
    auto clip = std::make_shared<AnimationClip>("Death", 1.2f, false);
    // Knees give, then the body topples backwards and lies flat.
    clip->AddKey(N(B::Hips), 0, {0, kHipsHeight, 0}, math::Euler(0, 0, 0))
        .AddKey(N(B::Hips), 0.35f, {0, 0.7f, -0.1f}, math::Euler(-15, 0, 0))
        .AddKey(N(B::Hips), 0.8f, {0, 0.2f, -0.5f}, math::Euler(-80, 0, 5))
        .AddKey(N(B::Hips), 1, {0, 0.15f, -0.55f}, math::Euler(-88, 0, 5));
    clip->AddRotationKey(N(B::LeftUpperLeg), 0, math::Euler(0, 0, 0))
        .AddRotationKey(N(B::LeftUpperLeg), 0.35f, math::Euler(-50, 0, 0))
        .AddRotationKey(N(B::LeftUpperLeg), 1, math::Euler(-15, 0, -8));
    clip->AddRotationKey(N(B::RightUpperLeg), 0, math::Euler(0, 0, 0))
        .AddRotationKey(N(B::RightUpperLeg), 0.35f, math::Euler(-40, 0, 0))
        .AddRotationKey(N(B::RightUpperLeg), 1, math::Euler(-5, 0, 10));
    for (B b : {B::LeftLowerLeg, B::RightLowerLeg})
        clip->AddRotationKey(N(b), 0, math::Euler(0, 0, 0))
            .AddRotationKey(N(b), 0.35f, math::Euler(80, 0, 0))
            .AddRotationKey(N(b), 1, math::Euler(10, 0, 0));
    clip->AddRotationKey(N(B::LeftUpperArm), 0, math::Euler(0, 0, 0))
        .AddRotationKey(N(B::LeftUpperArm), 1, math::Euler(-10, 0, -80));
    clip->AddRotationKey(N(B::RightUpperArm), 0, math::Euler(0, 0, 0))
        .AddRotationKey(N(B::RightUpperArm), 1, math::Euler(-20, 0, 70));
    clip->AddRotationKey(N(B::Head), 0, math::Euler(0, 0, 0))
        .AddRotationKey(N(B::Head), 1, math::Euler(-10, 25, 0));
    return clip;
}

// The upper body holding the rifle, the chest turned by `yaw` and pitched by `pitch`.
ClipPtr AimPose(const HoldPose& hold, float yaw, float pitch) {
    auto clip = std::make_shared<AnimationClip>(
        "Aim_" + std::to_string(int(yaw)) + "_" + std::to_string(int(pitch)), 1.0f, true);
    // The chest takes the whole yaw and four fifths of the pitch, the neck the remaining fifth.
    // Aiming up 45 turns them by -36 and -9, as negative x tips back.
    clip->AddRotationKey(N(B::Chest), 0, math::Euler(-pitch * 0.8f, yaw, 0));
    clip->AddRotationKey(N(B::Neck), 0, math::Euler(-pitch * 0.2f, 0, 0));
    // Head and shoulders are keyed at rest so that each bone in UpperBodyMask has a value in this
    // pose.
    clip->AddRotationKey(N(B::Head), 0, math::Euler(0, 0, 0));
    clip->AddRotationKey(N(B::LeftShoulder), 0, math::Identity());
    clip->AddRotationKey(N(B::RightShoulder), 0, math::Identity());
    clip->AddRotationKey(N(B::RightUpperArm), 0, hold.upperR);
    clip->AddRotationKey(N(B::RightLowerArm), 0, hold.lowerR);
    clip->AddRotationKey(N(B::RightHand), 0, hold.handR);
    clip->AddRotationKey(N(B::LeftUpperArm), 0, hold.upperL);
    clip->AddRotationKey(N(B::LeftLowerArm), 0, hold.lowerL);
    clip->AddRotationKey(N(B::LeftHand), 0, hold.handL);
    return clip;
}

// Keys are offsets from identity, since both states that use the clip sit in the additive layer.
// Beginning and ending at identity closes the loop; the peak comes at 0.3 of 0.15 s, or 45 ms.
ClipPtr Recoil() {
    auto clip = std::make_shared<AnimationClip>("Shoot", 0.15f, true);
    clip->AddRotationKey(N(B::Chest), 0, math::Identity())
        .AddRotationKey(N(B::Chest), 0.3f, math::Euler(-4, 1, 0))
        .AddRotationKey(N(B::Chest), 1, math::Identity());
    clip->AddRotationKey(N(B::RightLowerArm), 0, math::Identity())
        .AddRotationKey(N(B::RightLowerArm), 0.3f, math::Euler(-6, 0, 0))
        .AddRotationKey(N(B::RightLowerArm), 1, math::Identity());
    return clip;
}

// The arm starts and ends on the hold pose, so the fades from the aim and back have no jump to
// hide. It is down from 0.3 to 0.55 of two seconds, 0.6 to 1.1 s.
ClipPtr Reload(const HoldPose& hold) {
    auto clip = std::make_shared<AnimationClip>("Rifle_Reload_2", 2.0f, false);
    // The left hand drops to the belt for a magazine and comes back to the grip.
    Quat down = math::Euler(-10, 0, -10);
    clip->AddRotationKey(N(B::LeftUpperArm), 0, hold.upperL)
        .AddRotationKey(N(B::LeftUpperArm), 0.3f, down)
        .AddRotationKey(N(B::LeftUpperArm), 0.55f, down)
        .AddRotationKey(N(B::LeftUpperArm), 0.85f, hold.upperL)
        .AddRotationKey(N(B::LeftUpperArm), 1, hold.upperL);
    clip->AddRotationKey(N(B::LeftLowerArm), 0, hold.lowerL)
        .AddRotationKey(N(B::LeftLowerArm), 0.3f, math::Euler(-40, 0, 0))
        .AddRotationKey(N(B::LeftLowerArm), 0.85f, hold.lowerL)
        .AddRotationKey(N(B::LeftLowerArm), 1, hold.lowerL);
    clip->AddRotationKey(N(B::Chest), 0, math::Identity())
        .AddRotationKey(N(B::Chest), 0.4f, math::Euler(12, 0, 6))
        .AddRotationKey(N(B::Chest), 1, math::Identity());
    return clip;
}

ClipPtr Switch(const HoldPose& hold) {
    // The gun goes down out of sight and the next one comes up, in the second the weapons
    // take to change over.
    auto clip = std::make_shared<AnimationClip>("Rifle_Switch", 1.0f, false);
    // Both upper arms share the lowered pose from 0.35 to 0.7 s of the one-second clip.
    Quat lowered = math::Euler(50, 0, 10);
    for (auto [bone, held] :
         {std::pair{B::RightUpperArm, hold.upperR}, std::pair{B::LeftUpperArm, hold.upperL}})
        clip->AddRotationKey(N(bone), 0, held)
            .AddRotationKey(N(bone), 0.35f, lowered)
            .AddRotationKey(N(bone), 0.7f, lowered)
            .AddRotationKey(N(bone), 1, held);
    clip->AddRotationKey(N(B::Chest), 0, math::Identity())
        .AddRotationKey(N(B::Chest), 0.5f, math::Euler(8, -10, 0))
        .AddRotationKey(N(B::Chest), 1, math::Identity());
    return clip;
}

// The bones from the chest up. Hips and spine are left out, so the lean and counter-turn of the
// gaits and the spine's hit jolts still show beneath the aim.
std::vector<std::string> UpperBodyMask() {
    std::vector<std::string> m;
    for (B b : {B::Chest, B::Neck, B::Head, B::LeftShoulder, B::LeftUpperArm, B::LeftLowerArm, B::LeftHand,
                B::RightShoulder, B::RightUpperArm, B::RightLowerArm, B::RightHand})
        m.push_back(N(b));
    return m;
}

std::shared_ptr<AnimatorController> Build(const HoldPose& hold) {
    auto ctrl = std::make_shared<AnimatorController>("PlayerController");
    for (const char* f : {"HorAimAngle", "HorAimAngleFake", "VerAimAngle", "Horizontal", "Vertical",
                          "InputAngle", "InputMagnitude", "WalkStartAngle", "WalkStopAngle", "HitVariant"})
        ctrl->AddParameter(f, F::Float);
    for (const char* b : {"IsFalling", "IsGrenade", "IsHit1", "IsDead", "IsShoot", "IsReload"})
        ctrl->AddParameter(b, F::Bool);
    // Starts true, matching the default Idle state: the steps out of Idle wait for it to turn
    // false.
    ctrl->AddParameter("IsStopRU", F::Bool, 1);
    ctrl->AddParameter("SprintEnd", F::Trigger);
    ctrl->AddParameter("IsMelee", F::Trigger);
    ctrl->AddParameter("SwitchWeapon", F::Trigger);
    ctrl->AddParameter("WeaponNumber", F::Float);
    ctrl->AddParameter("PistolNumber", F::Float);

    // Layer 0: the whole body.
    AnimatorControllerLayer& base = ctrl->AddLayer("Base");
    base.ikPass = true;
    auto walk = [](float dir, float yaw, Vec3 v) { return Gait{1.0f, 24, 40, 18, 0.025f, 3, dir, yaw, v}; };
    auto run = [](float dir, float yaw, Vec3 v) { return Gait{0.7f, 38, 80, 30, 0.05f, 10, dir, yaw, v}; };
    // Children sit at the input values that call for them: 0 is the idle, 0.2 a walk, 1 a run, and
    // inputs in between mix their neighbours. A run covers 3.6 m/s forwards, 2.88 sideways and
    // 2.52 backwards.
    auto tree = std::make_shared<BlendTree>(BlendTree::Type::Freeform2D, "Horizontal", "Vertical");
    tree->AddChild(Idle(), Vec2(0, 0));
    tree->AddChild(GaitClip("Walk", walk(1, 0, {0, 0, kWalkSpeed})), Vec2(0, 0.2f));
    tree->AddChild(GaitClip("Run", run(1, 0, {0, 0, kRunSpeed})), Vec2(0, 1));
    tree->AddChild(GaitClip("WalkBack", walk(-1, 0, {0, 0, -kWalkSpeed * 0.85f})), Vec2(0, -0.2f));
    tree->AddChild(GaitClip("RunBack", run(-1, 0, {0, 0, -kRunSpeed * 0.7f})), Vec2(0, -1));
    tree->AddChild(GaitClip("StrafeRight", walk(1, 40, {kWalkSpeed * 0.85f, 0, 0})), Vec2(0.2f, 0));
    tree->AddChild(GaitClip("StrafeLeft", walk(1, -40, {-kWalkSpeed * 0.85f, 0, 0})), Vec2(-0.2f, 0));
    tree->AddChild(GaitClip("RunRight", run(1, 45, {kRunSpeed * 0.8f, 0, 0})), Vec2(1, 0));
    tree->AddChild(GaitClip("RunLeft", run(1, -45, {-kRunSpeed * 0.8f, 0, 0})), Vec2(-1, 0));
    base.AddState("Locomotion", tree);  // first: the states below are found by position
    // Positions matter from here on: 1 sprint, 2 falling, 3 throw, 4 kick, 5 to 8 the hits, 9
    // death, 10 Idle. A state inserted among them shifts the numbers used below.
    base.AddState("SprintLoop",
                  GaitClip("Sprint", Gait{0.55f, 50, 100, 45, 0.06f, 18, 1, 0, {0, 0, kSprintSpeed}}));
    base.AddState("Rifle_FallingLoop", Falling());
    base.AddState("Throw", Throw());
    base.AddState("Kick", Kick());
    for (int i = 0; i < 4; ++i)
        base.AddState("Hit_" + std::to_string(i), Hit(i));
    base.AddState("Death", Death());
    // Standing, and the steps into and out of the walk, chosen by the heading of the input.
    base.AddState("Idle", Idle());
    // Adds a start and a stop for each heading in turn, so starts land on 11, 13, 15 and 17 and
    // each stop just after its start, 19 states in all.
    for (const Step& st : kSteps) {
        base.AddState(std::string("WalkStart_") + st.name, StepClip(st, true));
        base.AddState(std::string("WalkStop_") + st.name, StepClip(st, false));
    }
    base.defaultState = "Idle";

    // The other any-state transitions of this layer ask for IsDead to be false, so none of them
    // competes with this one once it is set.
    base.AddAnyStateTransition("Death").When("IsDead", C::If).FixedDuration(0.2f);
    // HitVariant is a float, so each reaction takes a window of half a unit either side of its
    // number: variant 2 answers to values between 1.5 and 2.5.
    for (int i = 0; i < 4; ++i)
        base.AddAnyStateTransition("Hit_" + std::to_string(i))
            .When("IsHit1", C::If)
            .When("IsDead", C::IfNot)
            .When("HitVariant", C::Greater, float(i) - 0.5f)
            .When("HitVariant", C::Less, float(i) + 0.5f)
            .FixedDuration(0.08f);
    base.AddAnyStateTransition("Throw")
        .When("IsGrenade", C::If)
        .When("IsDead", C::IfNot)
        .FixedDuration(0.15f);
    base.AddAnyStateTransition("Kick").When("IsMelee", C::If).When("IsDead", C::IfNot).FixedDuration(0.1f);
    auto& sprint = base.states[1];
    sprint.AddTransition("Locomotion").When("SprintEnd", C::If).FixedDuration(0.25f);
    sprint.AddTransition("Locomotion").When("InputMagnitude", C::Less, 0.5f).FixedDuration(0.3f);
    // An action ends in a stand or back in the walk, whichever the input asks for then.
    struct Back {
        size_t state;
        // Null for the kick: IsMelee is a trigger, not a flag that is held and then cleared, so
        // the kick leaves at 0.9 of its clip instead.
        const char* parameter;
        C mode;  // If/IfNot on the parameter; none: played to its exit time
        float fade;
    };
    for (const Back& b : {Back{2, "IsFalling", C::IfNot, 0.15f}, Back{3, "IsGrenade", C::IfNot, 0.25f},
                          Back{4, nullptr, C::If, 0.15f}, Back{5, "IsHit1", C::IfNot, 0.2f},
                          Back{6, "IsHit1", C::IfNot, 0.2f}, Back{7, "IsHit1", C::IfNot, 0.2f},
                          Back{8, "IsHit1", C::IfNot, 0.2f}}) {
        // Idle goes in first. Its transition also needs IsStopRU while Locomotion's doesn't, so in
        // a stand both hold and the order is what can put Idle ahead.
        for (const char* to : {"Idle", "Locomotion"}) {
            AnimatorStateTransition& t = base.states[b.state].AddTransition(to).FixedDuration(b.fade);
            if (b.parameter)
                t.When(b.parameter, b.mode);
            else
                t.ExitTime(0.9f);
            if (std::string(to) == "Idle") t.When("IsStopRU", C::If);
        }
    }
    // State 10 is Idle and state 0 Locomotion: a stand is left by a start step once IsStopRU is
    // false, the walk by a stop step once it is true.
    AddStepTransitions(base.states[10], "WalkStart_", "WalkStartAngle", false, 0.1f);
    AddStepTransitions(base.states[0], "WalkStop_", "WalkStopAngle", true, 0.15f);
    // Walks the start and stop pairs, 11/12 to 17/18. The bound keeps i + 1 inside the list, and a
    // further pair of states added after them would be wired as steps too.
    for (size_t i = 11; i + 1 < base.states.size(); i += 2) {
        AnimatorState& start = base.states[i];
        AnimatorState& stop = base.states[i + 1];
        // A step gives way early if the input changes: a start falls back to Idle, a stop to the
        // walk. Otherwise the start hands over at 0.75 of 0.45 s, about 0.34 s, and the stop at
        // 0.8 of 0.5 s, 0.4 s.
        start.AddTransition("Idle").When("IsStopRU", C::If).FixedDuration(0.2f);
        start.AddTransition("Locomotion").ExitTime(0.75f).FixedDuration(0.15f);
        stop.AddTransition("Locomotion").When("IsStopRU", C::IfNot).FixedDuration(0.15f);
        stop.AddTransition("Idle").ExitTime(0.8f).FixedDuration(0.2f);
    }

    // Layer 1: the upper body on the gun, following the aim.
    AnimatorControllerLayer& upper = ctrl->AddLayer("UpperBody");
    upper.mask = UpperBodyMask();
    upper.defaultWeight = 1;
    // Nine poses, each placed at its own angles, so both parameters are in degrees. An aim 45 to
    // the right and level falls between Aim_0_0 and Aim_90_0.
    auto aim = std::make_shared<BlendTree>(BlendTree::Type::Freeform2D, "HorAimAngle", "VerAimAngle");
    for (float yaw : {-90.0f, 0.0f, 90.0f})
        for (float pitch : {-45.0f, 0.0f, 45.0f})
            aim->AddChild(AimPose(hold, yaw, pitch), Vec2(yaw, pitch));
    upper.AddState("Aim", aim);

    // Layer 2: recoil on top of everything.
    AnimatorControllerLayer& shoot = ctrl->AddLayer("Shoot");
    // Additive, because Recoil holds offsets: they go on top of the aim pose beneath rather than
    // replacing it.
    shoot.blendingMode = AnimatorLayerBlendingMode::Additive;
    shoot.AddState("NoShoot");
    shoot.AddState("Shoot", Recoil());
    shoot.states[0].AddTransition("Shoot").When("IsShoot", C::If).FixedDuration(0.02f);
    shoot.states[1].AddTransition("NoShoot").When("IsShoot", C::IfNot).FixedDuration(0.05f);
    // A pistol's kick, played through once per shot.
    shoot.AddState("Rifle_ShootLoop_Additive", Recoil());
    // The clip loops, so the exit time is what ends it after a single kick, at 0.9 of 0.15 s.
    shoot.states[2].AddTransition("NoShoot").ExitTime(0.9f).FixedDuration(0.05f);

    // Layer 3: reloading and changing weapons.
    AnimatorControllerLayer& reload = ctrl->AddLayer("Reload");
    // Covers the same bones as the aim layer. NoReload has no clip, so the aim shows through until
    // a reload or a change of weapon starts.
    reload.mask = UpperBodyMask();
    reload.AddState("NoReload");
    reload.AddState("Rifle_Reload_2", Reload(hold));
    reload.states[0].AddTransition("Rifle_Reload_2").When("IsReload", C::If).FixedDuration(0.15f);
    // The reload ends when IsReload clears, whatever point the clip has reached, so the flag has
    // to stay set for as long as the motion should show.
    reload.states[1].AddTransition("NoReload").When("IsReload", C::IfNot).FixedDuration(0.2f);
    reload.AddState("Rifle_Switch", Switch(hold));
    // From any state, so a change of weapon can cut into a reload.
    reload.AddAnyStateTransition("Rifle_Switch").When("SwitchWeapon", C::If).FixedDuration(0.1f);
    reload.states[2].AddTransition("NoReload").ExitTime(0.95f).FixedDuration(0.1f);
    return ctrl;
}

}  // namespace

std::shared_ptr<AnimatorController> PlayerController(const HoldPose& hold) {
    // Built once, from the hold of the first call; a different hold passed later is ignored.
    // Bodies therefore need the same arm pose, and nothing belonging to one player may be stored
    // in the controller.
    static const std::shared_ptr<AnimatorController> ctrl = Build(hold);
    return ctrl;
}

}  // namespace us::content
