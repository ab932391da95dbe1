/*
 * Supplies the vector, rotation and scalar helpers of the engine on top of glm. Rotations are
 * built from unit axes and read back through a matrix, and degenerate input such as a zero vector
 * mostly ends in a fixed fallback, such as zero or identity, before a division can produce NaN.
 * Acos and Asin work in radians, and their callers convert. The functions keep no state;
 * SmoothDamp alone updates a value owned by its caller.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace us::math {

Vec3 Normalize(Vec3 v) {
    // Scaled by its largest component first, so a huge finite vector keeps its direction
    // instead of overflowing its length; the negated test also turns NaN into zero.
    float m = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    // A vector's length is at most about 1.73 times its largest component, so one below half the
    // epsilon is surely too short. The exact test follows below.
    if (!(m >= kNormalizeEpsilon * 0.5f) || !std::isfinite(m)) return Vec3(0);
    Vec3 u = v / m;
    float len = glm::length(u);
    // For (3, 4, 0), m is 4, u is (0.75, 1, 0) and len is 1.25, so the true length is 5. If the
    // product overflows to infinity, the vector still passes.
    if (m * len < kNormalizeEpsilon) return Vec3(0);
    return u / len;
}

Quat Normalize(const Quat& q) {
    float len = glm::length(q);
    // Negated so that a NaN length fails the test too.
    if (!(len >= kNormalizeEpsilon) || !std::isfinite(len)) return Identity();
    return q / len;
}

float Acos(float x) {
    return std::acos(std::clamp(x, -1.0f, 1.0f));
}

float Asin(float x) {
    return std::asin(std::clamp(x, -1.0f, 1.0f));
}

Quat AngleAxis(float degrees, Vec3 axis) {
    // glm::angleAxis expects a unit axis, so callers may pass any length; an axis without
    // direction gives no rotation.
    Vec3 n = Normalize(axis);
    if (n == Vec3(0)) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(Vec3 d) {
    // Products act from right to left. EulerAngles takes the matrix apart in this same order, so
    // the two must change together.
    return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -90 becomes 270 here. A tiny negative angle can round to exactly
    // 360, which the next test turns into 0.
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec3 EulerAngles(const Quat& q) {
    // For M = Ry * Rx * Rz: m12 = -sin x, m02/m22 give y, m10/m11 give z (row, column).
    glm::mat3 m = glm::mat3_cast(Normalize(q));
    // glm stores columns first, so the indices are swapped to read as row and column.
    auto at = [&](int row, int col) { return m[col][row]; };
    float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = Asin(sx);
    float y, z;
    // Close to 90 degrees of pitch, from about 89.2 on, y and z turn about the same axis and the
    // usual terms all approach zero. The other branch then sets z to 0 and gives the whole turn to
    // y.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = Normalize(forward);
    if (f == Vec3(0)) return Identity();
    Vec3 r = glm::cross(up, f);
    // When `up` is parallel to `forward` the cross product vanishes, so another axis stands in:
    // world up, or world forward if `f` is itself nearly vertical.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    // The columns are where the x, y and z axes end up, so z turns into the wanted forward.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation. Flipping b when the dot product is negative blends along the
    // shorter way.
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    return glm::normalize(r);
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

float Angle(const Quat& a, const Quat& b) {
    float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the 2. Rotations closer than about
    // 0.16 degrees count as equal, which hides rounding noise.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * Acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Also prevents a division by zero. Otherwise the step is a fraction of the angle: 30 degrees
    // out of 90 gives t = 1/3.
    if (angle <= 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(Vec3 a, Vec3 b) {
    float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (den < 1e-15f) return 0;
    return Acos(glm::dot(a, b) / den) * kRad2Deg;
}

float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) {
    float angle = Angle(a, b);
    float sign = glm::dot(axis, glm::cross(a, b)) < 0 ? -1.0f : 1.0f;
    return angle * sign;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float dist = glm::length(d);
    // Lands exactly on the target instead of overshooting, and avoids dividing by a zero distance.
    if (dist <= maxDelta || dist == 0) return target;
    return current + d / dist * maxDelta;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
    float sq = glm::dot(n, n);
    if (sq < 1e-15f) return v;
    // Dividing by the squared length means the normal need not have unit length.
    return v - n * glm::dot(v, n) / sq;
}

float Clamp(float v, float lo, float hi) {
    return std::max(lo, std::min(hi, v));
}
float Clamp01(float v) {
    return Clamp(v, 0, 1);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float InverseLerp(float a, float b, float v) {
    // Also works with a above b: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Repeat(float t, float length) {
    // floor rounds down, so negative values wrap upwards: Repeat(-30, 360) is -30 + 360 = 330.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // PingPong(7, 5) wraps within 10, stays 7 and gives 5 - 2 = 3, on the way back down.
    return length - std::abs(t - length);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340 and becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The caller keeps `velocity` between calls and passes the same variable each time, since it
// carries the motion from one step to the next.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Critically damped spring, as a second-order approximation of exp.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // Moved closer when the distance was limited, which caps the speed; originalTo keeps the real
    // goal for the overshoot test.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step would pass the goal; the value then stops on it and the velocity becomes
    // 0.
    if ((originalTo - current > 0.0f) == (out > originalTo)) {
        out = originalTo;
        velocity = (out - originalTo) / std::max(deltaTime, 1e-9f);
    }
    return out;
}

Color LerpColor(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 at 1000, but does not drop below 0.000008,
    // so numbers near zero can still match.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8);
}

}  // namespace us::math
