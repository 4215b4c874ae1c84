#pragma once

#include "engine/core/Math.h"

namespace engine {

// A collider's solid at its world scale, centred on its own origin: what the physics world
// builds its shape from.
struct ColliderShape {
    enum class Kind { Sphere, Box };

    Kind kind = Kind::Sphere;
    float radius = 0;              // a sphere's, in world units
    Vector3 halfExtents{0, 0, 0};  // a box's, in world units along its own axes
};

}  // namespace engine
