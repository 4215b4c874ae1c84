#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Linear RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace math {

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

// Rotation from Euler angles in degrees, applied z first, then x, then y (the engine's order).
Quaternion FromEuler(const Vector3& degrees);
// Euler angles in degrees (each 0..360) of a rotation, inverse of FromEuler.
Vector3 ToEuler(const Quaternion& rotation);

inline Vector3 Forward() {
    return {0, 0, 1};
}
inline Vector3 Up() {
    return {0, 1, 0};
}
inline Vector3 Right() {
    return {1, 0, 0};
}

// `above` * `local` for two placements (matrices whose last row is 0 0 0 1: moves, turns and
// scales), written in place. The sums are glm's, in glm's order, but for the terms of that last
// row, which add nothing (a zero may come out with the other sign); without the product's copy on
// the way. A playfield asks for a few hundred of these a frame.
inline void MultiplyPlacementsInto(const Matrix4& above, const Matrix4& local, Matrix4& product) {
    const Vector4 a0 = above[0], a1 = above[1], a2 = above[2], a3 = above[3];
    const Vector4 b0 = local[0], b1 = local[1], b2 = local[2], b3 = local[3];
    product[0] = a0 * b0.x + a1 * b0.y + a2 * b0.z;
    product[1] = a0 * b1.x + a1 * b1.y + a2 * b1.z;
    product[2] = a0 * b2.x + a1 * b2.y + a2 * b2.z;
    product[3] = a0 * b3.x + a1 * b3.y + a2 * b3.z + a3;
}

}  // namespace math
}  // namespace engine
