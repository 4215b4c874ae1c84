#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// Game-facing access to the running physics world.
class Physics {
public:
    // The running world's gravity; the default gravity when no world runs.
    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);
    static std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                             float maxDistance,
                                             int layerMask = PhysicsWorld::kAllLayers);
    // Without a length limit; see PhysicsWorld::Raycast.
    static std::optional<RaycastHit> Raycast(const Ray& ray, int layerMask);
};

}  // namespace engine
