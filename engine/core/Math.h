#pragma once
// Vector, quaternion and colour types with the engine's conventions:
// y up, z forward, x right (left-handed); angles in degrees at the API.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace us {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// A half-line: cameras make them from screen points and physics casts them.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

namespace math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

inline Quat Identity() {
    return Quat(1, 0, 0, 0);
}

// Rotation by z, then x, then y (degrees), as Euler angles are read back.
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3(x, y, z));
}
// Each angle in [0, 360).
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// Normalised lerp; `t` clamped to [0, 1].
Quat Nlerp(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);
// Unsigned angle between two vectors, degrees.
float Angle(Vec3 a, Vec3 b);
// Signed angle from `a` to `b` about `axis`, degrees in [-180, 180].
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);

// Below this length a vector has no direction.
inline constexpr float kNormalizeEpsilon = 1e-5f;
// Unit vector along `v`, or zero when `v` is shorter than kNormalizeEpsilon or not finite:
// a direction made from game input (a stick at rest, a target on top of the mover) must
// never turn into NaN on its way to a transform or to physics.
Vec3 Normalize(Vec3 v);
// Unit quaternion, or identity for one of (near) zero length or not finite.
Quat Normalize(const Quat& q);
// Radians; the argument is clamped to [-1, 1] first, so a dot product that rounds past 1
// gives 0 or pi instead of NaN.
float Acos(float x);
float Asin(float x);

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
// Shortest difference between two angles in degrees, in [-180, 180].
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
float PingPong(float t, float length);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Color LerpColor(const Color& a, const Color& b, float t);
bool Approximately(float a, float b);

}  // namespace math
}  // namespace us
