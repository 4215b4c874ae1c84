#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;

// Where a ray met a collider.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
};

}  // namespace engine
