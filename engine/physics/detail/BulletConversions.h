#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Math.h"

// Between the engine's vectors and rotations and Bullet's, for the physics module's own files.
namespace engine {

inline btVector3 ToBullet(const Vector3& v) {
    return {v.x, v.y, v.z};
}

inline Vector3 ToVector(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation) {
    return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                       ToBullet(position));
}

inline Quaternion ToQuaternion(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

}  // namespace engine
