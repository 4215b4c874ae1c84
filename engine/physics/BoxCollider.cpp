#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    MarkShapeChanged();
}

ColliderShape BoxCollider::ShapeAt(const Vector3& worldScale) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.halfExtents = glm::abs(size_ * worldScale) * 0.5f;
    return shape;
}

void BoxCollider::VisitShape(FieldVisitor& visitor) {
    visitor.Field("size", size_);
}

}  // namespace engine
