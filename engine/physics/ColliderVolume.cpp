#include "engine/physics/ColliderVolume.h"

#include <cmath>

namespace engine {

namespace {

bool BoxesOverlap(const ColliderVolume& a, const ColliderVolume& b) {
    // Separating axis test: the 3 + 3 face normals and the 9 edge cross products.
    const Vector3 offset = b.center - a.center;
    Vector3 axes[15];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        axes[count++] = a.axes[i];
        axes[count++] = b.axes[i];
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const Vector3 axis = glm::cross(a.axes[i], b.axes[j]);
            if (glm::dot(axis, axis) > 1e-10f) {
                axes[count++] = axis;
            }
        }
    }
    for (int k = 0; k < count; ++k) {
        const Vector3& axis = axes[k];
        float reach = 0;
        for (int i = 0; i < 3; ++i) {
            reach += a.halfExtents[i] * std::abs(glm::dot(a.axes[i], axis));
            reach += b.halfExtents[i] * std::abs(glm::dot(b.axes[i], axis));
        }
        if (std::abs(glm::dot(offset, axis)) > reach) {
            return false;
        }
    }
    return true;
}

bool SphereTouches(const ColliderVolume& sphere, const ColliderVolume& other) {
    const Vector3 nearest = other.ClosestPoint(sphere.center);
    const Vector3 gap = nearest - sphere.center;
    return glm::dot(gap, gap) <= sphere.radius * sphere.radius;
}

}  // namespace

ColliderVolume ColliderVolume::Of(const ColliderShape& shape, const Vector3& centre,
                                  const Quaternion& rotation) {
    ColliderVolume volume;
    volume.center = centre;
    volume.axes = glm::mat3_cast(rotation);
    if (shape.kind == ColliderShape::Kind::Box) {
        volume.kind = Kind::Box;
        volume.halfExtents = shape.halfExtents;
    } else {
        volume.kind = Kind::Sphere;
        volume.radius = shape.radius;
    }
    return volume;
}

Vector3 ColliderVolume::ClosestPoint(const Vector3& point) const {
    const Vector3 offset = point - center;
    if (kind == Kind::Sphere) {
        const float distance = glm::length(offset);
        return distance <= radius ? point : center + offset * (radius / distance);
    }
    Vector3 nearest = center;
    for (int i = 0; i < 3; ++i) {
        const float along = glm::clamp(glm::dot(offset, axes[i]), -halfExtents[i], halfExtents[i]);
        nearest += axes[i] * along;
    }
    return nearest;
}

bool Overlaps(const ColliderVolume& a, const ColliderVolume& b) {
    if (a.kind == ColliderVolume::Kind::Sphere) {
        return SphereTouches(a, b);
    }
    if (b.kind == ColliderVolume::Kind::Sphere) {
        return SphereTouches(b, a);
    }
    return BoxesOverlap(a, b);
}

}  // namespace engine
