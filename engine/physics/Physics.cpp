#include "engine/physics/Physics.h"

#include "engine/core/Debug.h"

namespace engine {

Vector3 Physics::Gravity() {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->Gravity() : PhysicsWorld::DefaultGravity();
}

void Physics::SetGravity(const Vector3& gravity) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->SetGravity(gravity);
    } else {
        Debug::LogWarning("Physics.SetGravity: no physics world is running; gravity unchanged.");
    }
}

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction,
                                           float maxDistance, int layerMask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->Raycast(origin, direction, maxDistance, layerMask) : std::nullopt;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, int layerMask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->Raycast(ray, layerMask) : std::nullopt;
}

}  // namespace engine
