#include "engine/core/Math.h"

#include <cmath>

namespace engine::math {

Quaternion FromEuler(const Vector3& degrees) {
    const Vector3 r = degrees * kDeg2Rad;
    const Quaternion qx = glm::angleAxis(r.x, Right());
    const Quaternion qy = glm::angleAxis(r.y, Up());
    const Quaternion qz = glm::angleAxis(r.z, Forward());
    return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) {
        wrapped += 360.0f;
    }
    // Keep -0.0001 from printing as 359.9999.
    return wrapped >= 359.9999f ? 0.0f : wrapped;
}
}  // namespace

Vector3 ToEuler(const Quaternion& rotation) {
    // R = Ry * Rx * Rz; its third column is (sin y cos x, -sin x, cos y cos x) and its second
    // row holds (cos x sin z, cos x cos z) in columns 0 and 1.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sinX = -m[2][1];
    float x, y, z;
    if (std::abs(sinX) < 0.9999f) {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the z rotation into y.
        x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

}  // namespace engine::math
