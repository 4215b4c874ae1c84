#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vector3& worldScale) const {
    const float scale =
        std::max({std::abs(worldScale.x), std::abs(worldScale.y), std::abs(worldScale.z)});
    return std::make_unique<btSphereShape>(std::abs(radius_) * scale);
}

void SphereCollider::VisitShape(FieldVisitor& visitor) {
    visitor.Field("radius", radius_);
}

}  // namespace engine
