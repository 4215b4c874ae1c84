#pragma once

#include "engine/core/PrimitiveType.h"

namespace engine {

class Collider;
class GameObject;

// Gives `object` the collider that matches the primitive's mesh (see PrimitiveType): a sphere of
// radius 0.5, a unit box, a box around the cylinder (no collider here has round sides) or a thin
// plate under the quad. A primitive that takes part in physics is CreatePrimitive's mesh object
// with this collider added.
Collider* AddPrimitiveCollider(GameObject& object, PrimitiveType type);

}  // namespace engine
