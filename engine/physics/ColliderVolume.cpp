#include "engine/physics/ColliderVolume.h"

#include <cmath>

namespace engine {

namespace {

// Separating axis test: the 3 + 3 face normals and the 9 edge cross products, worked in the
// first box's frame so that each axis costs a few products, and left at the first that separates.
bool BoxesOverlap(const ColliderVolume& a, const ColliderVolume& b) {
    const Vector3 offset = b.center - a.center;
    const Vector3 t{glm::dot(offset, a.axes[0]), glm::dot(offset, a.axes[1]),
                    glm::dot(offset, a.axes[2])};
    const Vector3& ha = a.halfExtents;
    const Vector3& hb = b.halfExtents;
    // Most boxes that overlap hold the other's centre (a ring's trigger in an area's).
    if (std::abs(t.x) <= ha.x && std::abs(t.y) <= ha.y && std::abs(t.z) <= ha.z) {
        return true;
    }
    // An edge pair nearly parallel has a cross product near zero: the slack keeps that axis from
    // separating boxes that touch.
    constexpr float kSlack = 1e-6f;
    float r[3][3];     // b's axes in a's frame
    float absR[3][3];  // with the slack
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kSlack;
        }
    }
    bool holdsCentre = true;  // of a, in b
    for (int i = 0; i < 3; ++i) {
        const float reach = ha[i] + hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) > reach) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float along = std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
        const float reach = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j] + hb[j];
        if (along > reach) {
            return false;
        }
        holdsCentre = holdsCentre && along <= hb[j];
    }
    if (holdsCentre) {
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float reach = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j] + hb[j1] * absR[i][j2] +
                                hb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > reach) {
                return false;
            }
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
