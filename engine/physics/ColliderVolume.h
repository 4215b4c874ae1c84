#pragma once

#include "engine/core/Math.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

// A collider's solid in world space, as the physics world placed it: a sphere or an oriented box.
// Trigger overlaps and explosion forces are decided on these exact volumes rather than on the
// contact points of the solver, so that every collider of a compound counts.
struct ColliderVolume {
    enum class Kind { Sphere, Box };

    Kind kind = Kind::Sphere;
    Vector3 center{0, 0, 0};
    glm::mat3 axes{1.0f};  // columns: the box's local x, y, z in world space
    Vector3 halfExtents{0, 0, 0};
    float radius = 0;

    static ColliderVolume Ball(const Vector3& centre, float radius) {
        ColliderVolume volume;
        volume.center = centre;
        volume.radius = radius;
        return volume;
    }
    // The volume of a collider's solid with its centre at `centre`, turned by `rotation`.
    static ColliderVolume Of(const ColliderShape& shape, const Vector3& centre,
                             const Quaternion& rotation);

    // The point of the solid nearest to `point`; `point` itself when it lies inside.
    Vector3 ClosestPoint(const Vector3& point) const;
};

bool Overlaps(const ColliderVolume& a, const ColliderVolume& b);

}  // namespace engine
