#pragma once

#include "engine/core/Math.h"

namespace engine {

// A half line: where it starts and the way it goes (unit length when made by a camera).
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
