#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Brix_Framework {

// What a pointer callback is told. MouseInputer hands every callback the same instance, so a
// callback that wants to keep a value copies it.
class InputData {
public:
    // The object concerned, or none.
    engine::Ref<engine::Transform> target;
    // The dragged object's new world position; set only while an object is dragged.
    engine::Vector3 position{0, 0, 0};
    // Pointer position in screen pixels, from the bottom-left corner.
    engine::Vector2 screenPosition{0, 0};
};

}  // namespace Brix_Framework
