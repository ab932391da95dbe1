/*
 * Builds the zombies' animation clips in code and wires them into one controller with two layers.
 * Formulas or a few fixed poses are sampled into keys, whose times are fractions of the clip from
 * 0 to 1, while the clip's length is in seconds. The burning clips go through a full-body pose,
 * which is blended from phase to phase before it is keyed. Build adds the clips as states and then
 * reaches the base layer's states by index, so the order of adding matters. Callers share a single
 * controller, made on the first call.
 */
#include "content/zombies/ZombieAnimations.h"

#include <cmath>
#include <functional>
#include <string>

#include "content/rig/PlayerBody.h"
#include "engine/core/Math.h"
#include "game/zombies/animatorFireEnd.h"
#include "game/zombies/resetState.h"

namespace us::content {
namespace {

using B = HumanBodyBones;
using ClipPtr = std::shared_ptr<AnimationClip>;
using F = AnimatorControllerParameterType;
using C = AnimatorConditionMode;

// A full turn in radians, so that sin(kTau * t) runs through exactly one cycle as t goes from 0 to
// 1.
constexpr float kTau = 6.2831853f;
// Standing height of the hips in metres. The upright clips subtract from it; the kneeling, sitting
// and lying poses set heights of their own.
constexpr float kHipsHeight = 0.98f;

// Samples `euler`, in degrees, at keys + 1 even moments with both ends included: the default 12
// gives 13 keys. In a looping clip the function must have the same value at 0 and 1, or the joint
// jumps at the seam. `keys` is a divisor, so it must be at least 1.
void Rot(AnimationClip& clip, B bone, const std::function<Vec3(float)>& euler, int keys = 12) {
    for (int i = 0; i <= keys; ++i) {
        float t = float(i) / float(keys);
        clip.AddRotationKey(BoneName(bone), t, math::Euler(euler(t)));
    }
}
// Two equal keys, at 0 and 1, hold the bone in one pose for the whole clip.
void Still(AnimationClip& clip, B bone, Vec3 euler) {
    Rot(
        clip, bone, [euler](float) { return euler; }, 1);
}
// The same sampling for the hips' position. Only y is driven, so these clips raise and lower the
// body but never carry it across the ground.
void Hips(AnimationClip& clip, const std::function<float(float)>& height, int keys = 12) {
    for (int i = 0; i <= keys; ++i) {
        float t = float(i) / float(keys);
        clip.AddPositionKey(BoneName(B::Hips), t, {0, height(t), 0});
    }
}

// One set of numbers describes either the walk or the sprint. `limp` is a fraction: 0 gives even
// legs, and the walk's 0.45 leaves the right leg 0.55 of the left one's swing.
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
    // Here +1 is the left side, the reverse of the burning poses further down, where the left has
    // -1. The sign also puts the legs half a cycle apart.
    for (float side : {1.0f, -1.0f}) {
        float amount = side > 0 ? 1 : 1 - g.limp;
        B upper = side > 0 ? B::LeftUpperLeg : B::RightUpperLeg;
        B lower = side > 0 ? B::LeftLowerLeg : B::RightLowerLeg;
        B foot = side > 0 ? B::LeftFoot : B::RightFoot;
        B arm = side > 0 ? B::LeftUpperArm : B::RightUpperArm;
        B fore = side > 0 ? B::LeftLowerArm : B::RightLowerArm;
        // Negative x swings a limb forward. In the walk at t = 0.25 the left thigh is at -22 - 3.5
        // = -25.5 degrees, while the right, scaled by 0.55, is at 12.1 - 3.5 = 8.6.
        auto thigh = [=](float t) { return -g.stride * amount * s(t) * side - 0.1f * g.knee; };
        // The knee keeps a bend of 8 degrees and folds further only in the half cycle when its
        // thigh moves forward. In the walk the left reaches 8 + 35 = 43 at t = 0 and the right 8 +
        // 19.25 = 27.25 at t = 0.5.
        auto knee = [=](float t) { return 8 + g.knee * amount * std::max(0.0f, c(t) * side); };
        Rot(*clip, upper, [=](float t) { return Vec3(thigh(t), 0, 0); });
        Rot(*clip, lower, [=](float t) { return Vec3(knee(t), 0, 0); });
        // The foot turns back 0.6 of the combined thigh and knee angle, which keeps the sole
        // nearer to level. The last term is zero on the left and a constant 4.5 degrees on the
        // walk's dragging right foot.
        Rot(*clip, foot, [=](float t) { return Vec3(-0.6f * (thigh(t) + knee(t)) + 10 * (1 - amount), 0, 0); });
        float spread = side > 0 ? -8 : 8;
        // The half-cycle offset makes the arms bob in turn, each one against the thigh of its own
        // side.
        Rot(*clip, arm,
            [=](float t) { return Vec3(-g.reach + g.sway * s(t + (side > 0 ? 0.0f : 0.5f)), 0, spread); });
        Rot(*clip, fore, [=](float t) { return Vec3(-12 - 6 * s(t * 2), 0, 0); });
    }
    // The absolute cosine peaks twice in a cycle, so the spine dips once for each step, while the
    // plain sine rolls the body once per cycle.
    Rot(*clip, B::Spine, [&](float t) { return Vec3(g.lean + 3 * std::fabs(c(t)), 0, 5 * s(t)); });
    Rot(*clip, B::Chest, [&](float t) { return Vec3(g.lean * 0.4f, 6 * s(t), 0); });
    Rot(*clip, B::Neck, [&](float t) { return Vec3(12, 0, g.headTilt + 4 * s(t)); });
    Rot(*clip, B::Hips, [&](float t) { return Vec3(0, 8 * s(t), -4 * s(t)); });
    // The hips are lowest when the legs are furthest apart, at t = 0.25 and 0.75: in the walk they
    // go from 0.95 m down to 0.92 m.
    Hips(*clip, [&](float t) { return kHipsHeight - 0.03f - g.bob * std::fabs(s(t)); });
    return clip;
}

// A slumped stance that sways in place. The legs are fixed in uneven bends and the arms move in
// opposite phase, which keeps it lopsided; each moving part runs one whole sine cycle, so the loop
// closes without a jump.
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
    // Variant 0 leads with the right arm, 1 with the left, and 2 with the right again but raised
    // 40 degrees higher. The clip loops because its state's own exit waits for Attack to go off,
    // so a zombie that keeps attacking swings again.
    auto clip = std::make_shared<AnimationClip>("Attack" + std::to_string(variant), 1.0f, true);
    float lead = variant == 1 ? -1.0f : 1.0f;
    float high = variant == 2 ? 40.0f : 0.0f;
    B first = lead > 0 ? B::RightUpperArm : B::LeftUpperArm;
    B second = lead > 0 ? B::LeftUpperArm : B::RightUpperArm;
    // Four keys: raised, wound up, struck down and across, raised again. With offset 0 they fall
    // at 0, 0.25, 0.45 and 1; with 0.3 the other arm follows at 0, 0.55, 0.75 and 1. The first and
    // last are equal, which closes the loop. An offset must leave the middle keys below 1, or the
    // clamp would pile them onto the last.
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
    // The twist takes the sign of `lead`, so the body is mirrored when the left arm goes first.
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
    // The blow peaks at 0.3 of the clip, about 0.21 s in, and the rest is recovery. The last key
    // leans the spine 10 degrees forward instead of upright, close to the stoop of Idle, into
    // which this clip blends.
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

// Pitching the hips by 80 degrees lays the body down, and bending the neck back by 50 keeps the
// face up. The arms pull in opposite phase between -180 and -120 degrees. BurningCrawl begins from
// the same hips angle, height and neck bend, so a change here needs the same change there.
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

// A body in flames, as a pose of every bone at each moment, so that the burning layer
// covers whatever the base layer was doing.
struct BurnPose {
    Vec3 hipsRot{0, 0, 0}, spine{0, 0, 0}, chest{0, 0, 0}, neck{0, 0, 0};
    // These arrays have no initialiser, unlike the other members, so a function that makes a pose
    // must fill both sides of all five before the pose is mixed or keyed.
    Vec3 upperArm[2], lowerArm[2], upperLeg[2], lowerLeg[2], foot[2];  // left, right
    float hipsHeight = kHipsHeight;
    // Moves the hips along z, with negative values going backwards, so that the body can land
    // ahead of or behind the spot where it stood.
    float hipsForward = 0;
};

// Blends two poses joint by joint, k = 0 giving `a` and k = 1 giving `b`. The angles are mixed as
// plain Euler degrees: hips going from 0 to 84 pass 42 at k = 0.5. A field added to BurnPose must
// be added here too, or each mix would lose its value.
BurnPose Mix(const BurnPose& a, const BurnPose& b, float k) {
    auto m = [k](Vec3 x, Vec3 y) { return x + (y - x) * k; };
    BurnPose o;
    o.hipsRot = m(a.hipsRot, b.hipsRot);
    o.spine = m(a.spine, b.spine);
    o.chest = m(a.chest, b.chest);
    o.neck = m(a.neck, b.neck);
    for (int i = 0; i < 2; ++i) {
        o.upperArm[i] = m(a.upperArm[i], b.upperArm[i]);
        o.lowerArm[i] = m(a.lowerArm[i], b.lowerArm[i]);
        o.upperLeg[i] = m(a.upperLeg[i], b.upperLeg[i]);
        o.lowerLeg[i] = m(a.lowerLeg[i], b.lowerLeg[i]);
        o.foot[i] = m(a.foot[i], b.foot[i]);
    }
    o.hipsHeight = math::Lerp(a.hipsHeight, b.hipsHeight, k);
    o.hipsForward = math::Lerp(a.hipsForward, b.hipsForward, k);
    return o;
}

// A smooth step from 0 to 1 that starts and ends without speed, and stays at 0 before `from` and
// at 1 after `to`. Ease(0.8, 0.87, 0.835) is half way and gives 0.25 * (3 - 1) = 0.5. The two
// limits must differ, as their distance is a divisor.
float Ease(float from, float to, float t) {
    float k = math::Clamp01((t - from) / (to - from));
    return k * k * (3 - 2 * k);
}

// Keys the same fourteen bones at every moment, even those that are still. The callers ask for 20
// keys per second (170 over 8.5 s, 180 over 9 s), which leaves six or seven for each cycle of the
// fastest movement, a 3 Hz twitch; far fewer would flatten it.
ClipPtr BurnClip(const char* name, float seconds, int keys, const std::function<BurnPose(float)>& pose) {
    auto clip = std::make_shared<AnimationClip>(name, seconds, false);
    for (int i = 0; i <= keys; ++i) {
        float t = float(i) / float(keys);
        BurnPose p = pose(t);
        auto key = [&](B bone, Vec3 e) { clip->AddRotationKey(BoneName(bone), t, math::Euler(e)); };
        key(B::Hips, p.hipsRot);
        key(B::Spine, p.spine);
        key(B::Chest, p.chest);
        key(B::Neck, p.neck);
        const B arms[2][2] = {{B::LeftUpperArm, B::LeftLowerArm}, {B::RightUpperArm, B::RightLowerArm}};
        const B legs[2][3] = {{B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot},
                              {B::RightUpperLeg, B::RightLowerLeg, B::RightFoot}};
        for (int side = 0; side < 2; ++side) {
            key(arms[side][0], p.upperArm[side]);
            key(arms[side][1], p.lowerArm[side]);
            key(legs[side][0], p.upperLeg[side]);
            key(legs[side][1], p.lowerLeg[side]);
            key(legs[side][2], p.foot[side]);
        }
        clip->AddPositionKey(BoneName(B::Hips), t, {0, p.hipsHeight, p.hipsForward});
    }
    return clip;
}

// Standing in the fire: arms beating at the flames, the body twisting, the legs stumbling.
// `clutch` brings the hands to the head instead.
BurnPose Flail(float seconds, float t, bool clutch) {
    // Since t is a fraction of the clip, multiplying by `seconds` makes hz cycles per second at
    // normal speed: 1.6 over 8.5 s gives 13.6 beats of the arms. Taken together the frequencies
    // repeat only after 20 s, longer than the clip, so the flailing does not look like a loop.
    auto s = [&](float hz, float phase = 0) { return std::sin(kTau * (hz * seconds * t + phase)); };
    BurnPose p;
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? -1.0f : 1.0f;
        // A phase of 0.37 instead of 0.5 keeps the arms out of step without making them exact
        // opposites.
        float ph = i == 0 ? 0.0f : 0.37f;
        if (clutch) {
            p.upperArm[i] = {-140 + 15 * s(1.3f, ph), 0, side * (35 + 10 * s(0.9f, ph))};
            p.lowerArm[i] = {-115 + 20 * s(1.7f, ph), 0, 0};
        } else {
            p.upperArm[i] = {-110 + 65 * s(1.6f, ph), 10 * s(0.7f, ph), side * (45 + 25 * s(1.1f, ph))};
            p.lowerArm[i] = {-50 + 35 * s(2.1f, ph), 0, 0};
        }
        // A stumbling step: the thighs swing unevenly, the knees give.
        float step = s(1.0f, i == 0 ? 0.0f : 0.5f);
        p.upperLeg[i] = {-24 * step - 10, 0, side * 4};
        // Only the leg on its backward swing bends further, from 18 up to 48 degrees.
        p.lowerLeg[i] = {18 + 30 * std::max(0.0f, -step), 0, 0};
        p.foot[i] = {-0.4f * (p.upperLeg[i].x + p.lowerLeg[i].x), 0, 0};
    }
    p.spine = {12 + 10 * s(0.8f), 25 * s(0.55f), 8 * s(1.2f)};
    p.chest = {6, 15 * s(0.55f, 0.2f), 0};
    p.neck = {clutch ? 25.0f : -25.0f + 15 * s(1.4f), 25 * s(0.9f), 10 * s(1.9f)};
    p.hipsRot = {0, 12 * s(0.5f), 5 * s(1.0f)};
    p.hipsHeight = kHipsHeight - 0.06f - 0.03f * std::fabs(s(1.0f));
    return p;
}

// Down on the knees, the hands at the ground.
BurnPose Kneel() {
    // A fixed pose without any twitch, because the burning death only passes through it between
    // flailing and falling.
    BurnPose p;
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? -1.0f : 1.0f;
        p.upperArm[i] = {-50, 0, side * 15};
        p.lowerArm[i] = {-20, 0, 0};
        p.upperLeg[i] = {-10, 0, side * 6};
        p.lowerLeg[i] = {100, 0, 0};
        p.foot[i] = {30, 0, 0};
    }
    p.spine = {35, 0, 0};
    p.chest = {15, 0, 0};
    p.neck = {30, 0, 0};
    p.hipsHeight = 0.5f;
    return p;
}

// Face down, burnt out.
BurnPose Prone(float twitch) {
    BurnPose p;
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? -1.0f : 1.0f;
        // The twitch, in degrees, is added on one side and taken away on the other, so the limbs
        // jerk in turn. Zero gives the resting pose.
        p.upperArm[i] = {-150 + (i == 0 ? twitch : -twitch), 0, side * 25};
        p.lowerArm[i] = {-25, 0, 0};
        p.upperLeg[i] = {-4, 0, side * 8};
        p.lowerLeg[i] = {10 + (i == 0 ? -twitch : twitch), 0, 0};
        p.foot[i] = {40, 0, 0};
    }
    p.hipsRot = {84, 0, 0};
    p.neck = {-35, 55, 0};
    p.hipsHeight = 0.17f;
    p.hipsForward = 0.35f;
    return p;
}

// Sat down hard, then flat on the back.
BurnPose Sit() {
    BurnPose p;
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? -1.0f : 1.0f;
        p.upperArm[i] = {-20, 0, side * 40};
        p.lowerArm[i] = {-40, 0, 0};
        p.upperLeg[i] = {-85, 0, side * 10};
        p.lowerLeg[i] = {70, 0, 0};
        p.foot[i] = {-10, 0, 0};
    }
    p.spine = {20, 0, 0};
    p.neck = {20, 0, 0};
    p.hipsHeight = 0.28f;
    p.hipsForward = -0.2f;
    return p;
}

// Flat on the back, with the hips pitched the opposite way from Prone. The legs differ on purpose:
// the left thigh is at 20 - 5 = 15 degrees and the right at 0, and the twitch moves both arms but
// only the left knee.
BurnPose Supine(float twitch) {
    BurnPose p;
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? -1.0f : 1.0f;
        p.upperArm[i] = {-30 + twitch, 0, side * 75};
        p.lowerArm[i] = {-70 - twitch, 0, 0};
        p.upperLeg[i] = {(i == 0 ? 20 : 5) - 5.0f, 0, side * 12};
        p.lowerLeg[i] = {i == 0 ? 35.0f + twitch : 10.0f, 0, 0};
        p.foot[i] = {20, 0, 0};
    }
    p.hipsRot = {-82, 0, 0};
    p.neck = {10, -50, 0};
    p.hipsHeight = 0.15f;
    p.hipsForward = -0.45f;
    return p;
}

// The two burning deaths: running on in flames for some seconds, then a fall that ends it.
// Both outlast the fire's own timer (5 to 7 s) at every speed a zombie is given, so that the
// burst and the head blow come first when drawn.
constexpr float kBurnSeconds[2] = {8.5f, 9.0f};

ClipPtr BurningForward() {
    const float len = kBurnSeconds[0];
    return BurnClip("BurningDeath0", len, 170, [len](float t) {
        // At normal speed it flails until 6.8 s, is on its knees by 7.4 s and face down by 8.0 s,
        // then twitches ever less until the end. The second Ease starts where the first one ends,
        // at 0.87, so the kneel is reached in full before the fall begins.
        float fade = 1 - Ease(0.86f, 1.0f, t);
        BurnPose p = Flail(len, t, false);
        p = Mix(p, Kneel(), Ease(0.8f, 0.87f, t));
        return Mix(p, Prone(12 * fade * std::sin(kTau * 3 * len * t)), Ease(0.87f, 0.94f, t));
    });
}

ClipPtr BurningBackward() {
    const float len = kBurnSeconds[1];
    return BurnClip("BurningDeath1", len, 180, [len](float t) {
        float fade = 1 - Ease(0.88f, 1.0f, t);
        BurnPose p = Flail(len, t, true);
        // Set before the mixes so that they blend it away: the drift has reached -0.32 m when the
        // sitting starts at t = 0.8, and Supine finally places the hips at -0.45 m.
        p.hipsForward = -0.4f * t;  // backing away from the flames
        p = Mix(p, Sit(), Ease(0.8f, 0.86f, t));
        return Mix(p, Supine(15 * fade * std::sin(kTau * 2.5f * len * t)), Ease(0.86f, 0.93f, t));
    });
}

// A crawler burns where it lies: thrashing, then still.
ClipPtr BurningCrawl() {
    const float len = 8.5f;
    return BurnClip("BurningCrawl", len, 170, [len](float t) {
        // Full strength until 5.95 s, then fading to nothing at about 8.1 s, so that the end of
        // the clip lies still.
        float fury = 1 - Ease(0.7f, 0.95f, t);
        auto s = [&](float hz, float phase) { return std::sin(kTau * (hz * len * t + phase)); };
        // Prone supplies the feet and the sideways spread of the limbs, as only x angles are
        // replaced in the loop. The hips go back to the place, height and pitch of the crawl, so a
        // crawler that catches fire does not slide or jump.
        BurnPose p = Prone(0);
        p.hipsForward = 0;
        p.hipsHeight = 0.2f;
        p.hipsRot = {80, 0, 10 * fury * s(0.8f, 0)};
        for (int i = 0; i < 2; ++i) {
            float ph = i == 0 ? 0.0f : 0.5f;
            p.upperArm[i].x = -150 + 45 * fury * s(1.5f, ph);
            p.lowerArm[i].x = -30 - 40 * fury * std::fabs(s(1.5f, ph + 0.2f));
            p.upperLeg[i].x = -20 * fury * s(1.1f, ph);
            p.lowerLeg[i].x = 20 + 40 * fury * std::fabs(s(1.1f, ph));
        }
        p.neck = {-50 + 25 * fury * s(0.9f, 0), 30 * fury * s(0.6f, 0.3f), 0};
        return p;
    });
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
    ctrl->AddParameter("FireAttack", F::Trigger);
    ctrl->AddParameter("FireVariation", F::Float);

    AnimatorControllerLayer& base = ctrl->AddLayer("Base");
    // The order of these additions fixes the indices used further down: Idle 0, Walk 1, Sprint 2,
    // the attacks 3 to 5, the hits 6 to 8 and Crawl 9. A state inserted between them would put the
    // later transitions on the wrong states.
    base.AddState("Idle", Idle());
    base.AddState("Walk", GaitClip("Walk", Gait{1.5f, 22, 35, 0.45f, 80, 6, 14, 0.03f, 12}));
    base.AddState("Sprint", GaitClip("Sprint", Gait{0.62f, 45, 85, 0.15f, 70, 25, 26, 0.06f, 6}));
    for (int i = 0; i < 3; ++i)
        base.AddState("Attack" + std::to_string(i), Attack(i));
    base.AddState("HitFrontal", Hit("HitFrontal", 0)).AddBehaviour<resetState>();
    base.AddState("HitLeft", Hit("HitLeft", -1)).AddBehaviour<resetState>();
    base.AddState("HitRight", Hit("HitRight", 1)).AddBehaviour<resetState>();
    base.AddState("Crawl", Crawl());
    base.defaultState = "Idle";

    // AttackType is a float, so each swipe takes a band of half a unit around its number: 1 lies
    // between 0.5 and 1.5 and starts Attack1. The bounds are strict, so a value of exactly 0.5
    // starts none.
    for (int i = 0; i < 3; ++i)
        base.AddAnyStateTransition("Attack" + std::to_string(i))
            .When("Attack", C::If)
            .When("AttackType", C::Greater, float(i) - 0.5f)
            .When("AttackType", C::Less, float(i) + 0.5f)
            .When("crowing", C::IfNot)  // a zombie without its lower leg crawls on
            .FixedDuration(0.15f);
    // hitRandom -1 and 0 pick the frontal reaction's two sides; the third is for later causes.
    base.AddAnyStateTransition("HitLeft").When("hitFlag", C::If).When("hitRandom", C::Less, -0.5f).FixedDuration(0.05f);
    // This has no test on hitRandom and so relies on coming after HitLeft: -1 is below -0.5 and
    // goes left, while 0 ends up here.
    base.AddAnyStateTransition("HitFrontal").When("hitFlag", C::If).FixedDuration(0.05f);
    base.AddAnyStateTransition("Crawl").When("crowing", C::If).FixedDuration(0.3f);

    AnimatorState& idle = base.states[0];
    AnimatorState& walk = base.states[1];
    AnimatorState& sprint = base.states[2];
    // Added before Walk, because a sprinting zombie meets the conditions of both.
    idle.AddTransition("Sprint").When("Speed", C::Greater, 0.1f).When("Sprint", C::If).FixedDuration(0.2f);
    idle.AddTransition("Walk").When("Speed", C::Greater, 0.1f).FixedDuration(0.3f);
    // The limit is the same as for leaving Idle and strict both ways, so a speed of exactly 0.1
    // changes nothing.
    walk.AddTransition("Idle").When("Speed", C::Less, 0.1f).FixedDuration(0.3f);
    walk.AddTransition("Sprint").When("Sprint", C::If).FixedDuration(0.2f);
    sprint.AddTransition("Idle").When("Speed", C::Less, 0.1f).FixedDuration(0.3f);
    sprint.AddTransition("Walk").When("Sprint", C::IfNot).FixedDuration(0.3f);
    for (int i = 0; i < 3; ++i)
        base.states[size_t(3 + i)].AddTransition("Idle").When("Attack", C::IfNot).FixedDuration(0.2f);
    // A hit starts from a trigger, which leaves no condition to wait for, so these states return
    // by time, near the end of the clip.
    for (int i = 6; i < 9; ++i)
        base.states[size_t(i)].AddTransition("Idle").ExitTime(0.9f).FixedDuration(0.15f);
    base.states[9].AddTransition("Idle").When("crowing", C::IfNot).FixedDuration(0.3f);

    // Burning has a layer of its own over the whole body: no transition of the base layer
    // (a crawl, a hit, an attack) can take a burning zombie out of its burning death, whose
    // end is what kills it.
    AnimatorControllerLayer& fire = ctrl->AddLayer("Fire");
    // A state without a clip, where the layer waits until FireAttack. No transition leads back to
    // it, so a zombie that has caught fire stays in the burning states.
    fire.AddState("NotBurning");
    fire.AddState("BurningDeath0", BurningForward()).AddBehaviour<animatorFireEnd>();
    fire.AddState("BurningDeath1", BurningBackward()).AddBehaviour<animatorFireEnd>();
    fire.AddState("BurningCrawl", BurningCrawl()).AddBehaviour<animatorFireEnd>();
    fire.defaultState = "NotBurning";
    // The order matters here too. A crawler is tested first, so that it does not stand up to burn;
    // then a FireVariation below 0.5 takes the first death, and the last transition, with no test
    // of its own, takes the rest.
    fire.AddAnyStateTransition("BurningCrawl").When("FireAttack", C::If).When("crowing", C::If).FixedDuration(0.3f);
    fire.AddAnyStateTransition("BurningDeath0")
        .When("FireAttack", C::If)
        .When("FireVariation", C::Less, 0.5f)
        .FixedDuration(0.25f);
    fire.AddAnyStateTransition("BurningDeath1").When("FireAttack", C::If).FixedDuration(0.25f);
    return ctrl;
}

}  // namespace

std::shared_ptr<AnimatorController> ZombieController() {
    // Shared by all callers, so a change to the returned controller reaches every zombie that uses
    // it.
    static const std::shared_ptr<AnimatorController> ctrl = Build();
    return ctrl;
}

}  // namespace us::content
