#include "engine/animation/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace us {
namespace {

// Angle between two unit vectors, radians.
float AngleBetween(Vec3 a, Vec3 b) {
    return math::Acos(glm::dot(a, b));
}

void RotateWorld(Transform& t, float radians, Vec3 axis) {
    if (std::abs(radians) < 1e-7f) return;
    t.SetRotation(glm::angleAxis(radians, axis) * t.rotation());
}

}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, Vec3 target, float weight,
                    Vec3 bendHint) {
    weight = math::Clamp01(weight);
    if (weight <= 0) return;
    Vec3 a = upper.position(), b = middle.position(), c = end.position();
    Vec3 t = glm::mix(c, target, weight);
    float lab = glm::length(b - a), lcb = glm::length(c - b);
    if (lab < 1e-6f || lcb < 1e-6f) return;
    constexpr float kEps = 1e-4f;
    float lat = std::clamp(glm::length(t - a), std::abs(lab - lcb) + kEps, lab + lcb - kEps);

    // Bend plane: the limb's own, or the hint's when the limb is straight.
    Vec3 ac = math::Normalize(c - a), ab = glm::normalize(b - a), ba = -ab, bc = glm::normalize(c - b);
    // A limb folded flat has no line from shoulder to hand: take the upper bone's, the limit
    // of a nearly folded limb, and let the hint give the plane.
    if (ac == Vec3(0)) ac = ab;
    Vec3 axis = glm::cross(ac, ab);
    if (glm::dot(axis, axis) < 1e-10f) axis = glm::cross(ac, bendHint);
    if (glm::dot(axis, axis) < 1e-10f) axis = glm::cross(ac, Vec3(0, 0, 1));
    if (glm::dot(axis, axis) < 1e-10f) axis = glm::cross(ac, Vec3(1, 0, 0));
    axis = math::Normalize(axis);
    if (axis == Vec3(0)) return;

    // Law of cosines: the angles at the shoulder and elbow that put the end at distance lat.
    float shoulderNow = AngleBetween(ac, ab), elbowNow = AngleBetween(ba, bc);
    float shoulderWant = math::Acos((lcb * lcb - lab * lab - lat * lat) / (-2 * lab * lat));
    float elbowWant = math::Acos((lat * lat - lab * lab - lcb * lcb) / (-2 * lab * lcb));
    // A positive turn about axis (ac x ab) carries ab away from ac and bc away from ba: the
    // elbow opens, and the shoulder turn puts the new end back on the old line from a to c.
    RotateWorld(middle, elbowWant - elbowNow, axis);
    RotateWorld(upper, shoulderWant - shoulderNow, axis);

    // Swing the whole limb so its end points at the target.
    Vec3 toEnd = end.position() - a, toTarget = t - a;
    if (glm::dot(toEnd, toEnd) < 1e-12f || glm::dot(toTarget, toTarget) < 1e-12f) return;
    toEnd = glm::normalize(toEnd);
    toTarget = glm::normalize(toTarget);
    Vec3 swing = glm::cross(toEnd, toTarget);
    float s = glm::length(swing);
    if (s < 1e-7f) return;
    RotateWorld(upper, std::atan2(s, glm::dot(toEnd, toTarget)), swing / s);
}

}  // namespace us
