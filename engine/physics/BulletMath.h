#pragma once
// Conversions between the engine's math types and Bullet's. Internal to the physics and
// navigation modules: game code never includes Bullet headers.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace us::bt {

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBt(Vec3 p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace us::bt
