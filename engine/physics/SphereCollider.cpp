#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkShapeChanged();
}

ColliderShape SphereCollider::ShapeAt(const Vector3& worldScale) const {
    const float scale =
        std::max({std::abs(worldScale.x), std::abs(worldScale.y), std::abs(worldScale.z)});
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = std::abs(radius_) * scale;
    return shape;
}

void SphereCollider::VisitShape(FieldVisitor& visitor) {
    visitor.Field("radius", radius_);
}

}  // namespace engine
